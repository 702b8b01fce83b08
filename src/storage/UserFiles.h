// The per-user folder and the safe way every per-user file is written.
//
// Each file lives in the folder "Vantrel" inside the user's application data
// folder and is shared by every instance of the plug-in on the machine, so a
// reader must never see a half-written file: writes go to a temporary file beside
// the target, which then replaces the target in one rename.
#pragma once

#include <juce_core/juce_core.h>

namespace vantrel::UserFiles
{

/** The name of the per-user folder. */
inline constexpr const char* kFolderName = "Vantrel";

/**
 * The per-user folder: `folderName` inside the application data folder (on Linux
 * that follows $HOME). Not created here. [any thread]
 */
juce::File folder(const juce::String& folderName = kFolderName);

/**
 * Replaces `target` with `text` (UTF-8, no byte-order mark): creates the folder
 * when missing, writes a temporary file beside the target, flushes it to disk and
 * renames it over the target. Returns false, leaving the target as it was, when any
 * step fails. After a write it removes the temporary files of the same target that
 * writers killed in the middle of a save left behind (see removeStaleTemporaries).
 * [any thread; callers serialise writes of one file]
 */
bool replaceWithText(const juce::File& target, const juce::String& text);

/**
 * A new hidden temporary file beside `target` for a write by process `writer`: the
 * name carries the writer's process id, so that a later save can tell whether the
 * writer is still alive. [any thread]
 */
juce::File temporaryFileFor(const juce::File& target, int writer);

/**
 * Removes the temporary files of `target` whose writer is no longer running and
 * that are older than a write could ever take (a minute), and answers how many it
 * removed. A live writer's file is never touched, nor one whose writer cannot be
 * seen from here (another machine sharing the folder), as long as it is fresh.
 * [any thread]
 */
int removeStaleTemporaries(const juce::File& target);

/**
 * Reads `file` as JSON. A missing, unreadable or malformed file, or one nested
 * deeper than JsonText::kMaxDepth, gives a void var. [any thread]
 */
juce::var readJson(const juce::File& file);

/**
 * Replaces `target` as replaceWithText does with the strict, ASCII-only JSON of
 * `value`, one member a line (JsonText::write). [any thread; callers serialise writes of one file]
 */
bool replaceWithJson(const juce::File& target, const juce::var& value);

/**
 * Holds the lock that serialises the writers of one per-user file across threads
 * and processes, for the life of the object: every load-modify-write of a shared
 * file happens inside one, or two instances saving at the same moment lose each
 * other's change. Readers need no lock: a write replaces the file in one rename.
 *
 * The lock is an advisory lock on a hidden file beside the target (the target
 * itself cannot carry it, as each write replaces it), waited for up to `timeoutMs`.
 * mayWrite() is false only when another writer kept it all that time; where no lock
 * can be taken at all (a file system without locks) writers go ahead as they would
 * without one. [any thread]
 */
class ScopedWriteLock
{
public:
    explicit ScopedWriteLock(const juce::File& target, int timeoutMs = 5000);
    ~ScopedWriteLock();

    bool mayWrite() const noexcept { return !othersHoldIt; }

    ScopedWriteLock(const ScopedWriteLock&) = delete;
    ScopedWriteLock& operator=(const ScopedWriteLock&) = delete;

private:
    bool othersHoldIt = false;
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    int descriptor = -1; // open, and holding the lock, while the lock is held
#elif JUCE_WINDOWS
    void* handle = nullptr; // the lock file's HANDLE, open and locked while the lock is held
#else
    bool held = false;
    std::unique_ptr<juce::InterProcessLock> processLock;
#endif
};

/** The hidden lock file ScopedWriteLock uses for `target`. [any thread] */
juce::File lockFileFor(const juce::File& target);

} // namespace vantrel::UserFiles
