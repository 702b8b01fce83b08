#include "storage/UserFiles.h"

#include "storage/JsonText.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#elif JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX // std::max, not the macro
#endif
#include <windows.h>
#endif

namespace vantrel::UserFiles
{

juce::File folder(const juce::String& folderName)
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile(folderName);
}

namespace
{

// Pushes the written bytes to the disk before the rename, so that a crash right
// after the rename cannot leave an empty file in place of the old one.
void syncToDisk([[maybe_unused]] const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
#elif JUCE_WINDOWS
    const HANDLE handle = ::CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
    {
        ::FlushFileBuffers(handle);
        ::CloseHandle(handle);
    }
#endif
}

// Puts the complete temporary file in the target's place in one step, the old target
// (if any) replaced.
bool moveOver(const juce::File& temp, const juce::File& target)
{
#if JUCE_WINDOWS
    // MoveFileEx rather than JUCE's ReplaceFile: ReplaceFile works on the old file's
    // contents and attributes in several steps and fails where a reader has it open.
    return ::MoveFileExW(temp.getFullPathName().toWideCharPointer(),
                         target.getFullPathName().toWideCharPointer(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    // replaceFileIn renames over an existing target in one step.
    return temp.replaceFileIn(target);
#endif
}

juce::String temporaryPrefix(const juce::File& target)
{
    return "." + target.getFileName() + ".";
}

/** The writer a temporary file of `prefix` names, or 0 when the name is not one. */
int writerNamedIn(const juce::String& name, const juce::String& prefix)
{
    if (!name.startsWith(prefix) || !name.endsWith(".tmp"))
        return 0;
    const auto writer = name.substring(prefix.length()).upToFirstOccurrenceOf("-", false, false);
    if (writer.isEmpty() || !writer.containsOnly("0123456789") || writer.length() > 9)
        return 0;
    return writer.getIntValue();
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
int thisProcess()
{
    return static_cast<int>(::getpid());
}

bool isRunning(int process)
{
    // EPERM: the process exists but belongs to another user.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}
#elif JUCE_WINDOWS
int thisProcess()
{
    return static_cast<int>(::GetCurrentProcessId());
}

bool isRunning(int process)
{
    const HANDLE handle =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // exists, but belongs to another user
    DWORD exitCode = 0;
    const bool running = ::GetExitCodeProcess(handle, &exitCode) != 0 && exitCode == STILL_ACTIVE;
    ::CloseHandle(handle);
    return running;
}
#else
// Without a process id to ask about, every writer counts as running: nothing is removed.
int thisProcess()
{
    return 0;
}

bool isRunning(int)
{
    return true;
}
#endif

// A save writes its temporary file within milliseconds; one a minute old whose writer
// has gone is left over from a crash. The age also spares writers whose process ids
// mean nothing here: another machine sharing the folder, or another process namespace.
constexpr juce::int64 kStaleAfterMs = 60 * 1000;
} // namespace

bool replaceWithText(const juce::File& target, const juce::String& text)
{
    const auto dir = target.getParentDirectory();
    if (!dir.isDirectory() && dir.createDirectory().failed())
        return false;

    const auto temp = temporaryFileFor(target, thisProcess());
    bool written = false;
    {
        juce::FileOutputStream out(temp);
        if (out.openedOk())
        {
            const auto* utf8 = text.toRawUTF8();
            written = out.write(utf8, text.getNumBytesAsUTF8());
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // A full disk can cut a write short without the stream noticing; only a complete
    // file may replace the target.
    written = written && temp.getSize() == static_cast<juce::int64>(text.getNumBytesAsUTF8());

    if (written)
    {
        syncToDisk(temp);
        if (moveOver(temp, target))
        {
            removeStaleTemporaries(target);
            return true;
        }
    }

    temp.deleteFile();
    return false;
}

juce::File temporaryFileFor(const juce::File& target, int writer)
{
    // The random part keeps two writes of one process (two instances) apart.
    return target.getSiblingFile(temporaryPrefix(target) + juce::String(writer) + "-" +
                                 juce::String::toHexString(juce::Random().nextInt64()) + ".tmp");
}

int removeStaleTemporaries(const juce::File& target)
{
    const auto prefix = temporaryPrefix(target);
    const auto oldest = juce::Time::getCurrentTime().toMilliseconds() - kStaleAfterMs;
    int removed = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator(target.getParentDirectory(), false, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        const int writer = writerNamedIn(file.getFileName(), prefix);
        if (writer <= 0 || isRunning(writer) || file.getLastModificationTime().toMilliseconds() > oldest)
            continue;
        removed += file.deleteFile() ? 1 : 0;
    }
    return removed;
}

juce::var readJson(const juce::File& file)
{
    if (!file.existsAsFile())
        return {};

    // A file nested too deeply reads as malformed: JUCE's parser would overflow the stack.
    return JsonText::parse(file.loadFileAsString()).value_or(juce::var());
}

bool replaceWithJson(const juce::File& target, const juce::var& value)
{
    const auto text = JsonText::write(value, {.asciiOnly = true, .indented = true, .fixedPlaces = false});
    return replaceWithText(target, juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
}

juce::File lockFileFor(const juce::File& target)
{
    return target.getSiblingFile("." + target.getFileName() + ".lock");
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD

// flock() rather than fcntl() locks: an flock lock belongs to the open file, so two
// writers in one process (two plug-in instances in one host) exclude each other as
// two processes do, and closing some other descriptor of the file cannot drop it.
ScopedWriteLock::ScopedWriteLock(const juce::File& target, int timeoutMs)
{
    // Another writer may create the folder at the same moment.
    const auto dir = target.getParentDirectory();
    if (!dir.isDirectory() && dir.createDirectory().failed() && !dir.isDirectory())
        return; // the write cannot succeed either, and reports that itself
    descriptor =
        ::open(lockFileFor(target).getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;

    const auto deadline = juce::Time::currentTimeMillis() + std::max(0, timeoutMs);
    for (;;)
    {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break; // a file system without locks: write as before, unserialised
        if (juce::Time::currentTimeMillis() >= deadline)
        {
            othersHoldIt = true;
            break;
        }
        juce::Thread::sleep(2);
    }
    ::close(descriptor);
    descriptor = -1;
}

ScopedWriteLock::~ScopedWriteLock()
{
    if (descriptor >= 0)
        ::close(descriptor); // closing the file releases the lock
}

#elif JUCE_WINDOWS

// LockFileEx on a handle of the lock file: the lock belongs to the handle, so two
// writers in one process exclude each other as two processes do, and the system drops
// it when the handle closes, or when a writer's process dies.
ScopedWriteLock::ScopedWriteLock(const juce::File& target, int timeoutMs)
{
    const auto dir = target.getParentDirectory();
    if (!dir.isDirectory() && dir.createDirectory().failed() && !dir.isDirectory())
        return; // the write cannot succeed either, and reports that itself
    const HANDLE file =
        ::CreateFileW(lockFileFor(target).getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;

    const auto deadline = juce::Time::currentTimeMillis() + std::max(0, timeoutMs);
    for (;;)
    {
        OVERLAPPED whole{};
        if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
        {
            handle = file;
            return;
        }
        if (::GetLastError() != ERROR_LOCK_VIOLATION)
            break; // a file system without locks: write as before, unserialised
        if (juce::Time::currentTimeMillis() >= deadline)
        {
            othersHoldIt = true;
            break;
        }
        juce::Thread::sleep(2);
    }
    ::CloseHandle(file);
}

ScopedWriteLock::~ScopedWriteLock()
{
    if (handle != nullptr)
    {
        OVERLAPPED whole{};
        ::UnlockFileEx(handle, 0, 1, 0, &whole);
        ::CloseHandle(handle);
    }
}

#else

ScopedWriteLock::ScopedWriteLock(const juce::File& target, int timeoutMs)
    : processLock(std::make_unique<juce::InterProcessLock>(
          "Vantrel-" + juce::String::toHexString(target.getFullPathName().hashCode64())))
{
    held = processLock->enter(timeoutMs);
    othersHoldIt = !held;
}

ScopedWriteLock::~ScopedWriteLock()
{
    if (held)
        processLock->exit();
}

#endif

} // namespace vantrel::UserFiles
