// The background check for a newer version and a news item.
//
// The checker belongs to an owner (one per processor) that is a ChangeBroadcaster:
// every request and every arriving result sends the owner's change message, and the
// editors listen. The fetch runs on a worker thread of its own, one at a time; the
// result reaches the message thread in a posted message, so the result record is
// only ever touched there. Destroying the checker cancels a fetch in progress.
#pragma once

#include "storage/UpdateCache.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vantrel::UpdateCheck
{

/** The longest a whole fetch of the version document may take, redirects included. */
inline constexpr int kDefaultDeadlineMs = 30000;

/** What a check needs; the worker gets its own copy. */
struct Settings
{
    juce::String version = ownVersion(); // this plug-in's version text
    juce::String url = defaultUrl();     // the version document's address
    juce::String envPrefix = "VANTREL";  // prefix of the environment overrides
    juce::String folderName = "Vantrel"; // per-user folder of the cache file
    int deadlineMs = kDefaultDeadlineMs; // the longest a check's fetch may take

    /** "update_check.json" in the per-user folder. */
    juce::File cacheFile() const;

    static juce::String ownVersion();
    static juce::String defaultUrl();
    /** The maker's download page, opened when a result has no usable download address. */
    static juce::String downloadPage();
};

/**
 * Where the editors' download button leads: the result's download address when an
 * update is available and the address passes Links::isOpenable, else the maker's
 * download page.
 */
juce::String downloadAddress(const Cache& result);

/** One day, the shortest time between two unforced checks unless the environment says otherwise. */
inline constexpr juce::int64 kDefaultIntervalMs = 86400000;

/**
 * The interval between unforced checks: the environment variable
 * <prefix>_UPDATE_CHECK_INTERVAL_MS when set and not blank (its integer value,
 * negative read as 0), else one day. [any thread]
 */
juce::int64 checkIntervalMs(const juce::String& envPrefix);

/**
 * The version document's address: <prefix>_VERSION_URL, trimmed, when set and not
 * blank, else `configured`. [any thread]
 */
juce::String documentAddress(const juce::String& envPrefix, const juce::String& configured);

/**
 * Reads the version document at `address`: a local file (an absolute path or a
 * "file:///" address) from disk, an http or https address over the network with
 * "Accept: application/json", following up to 5 redirects, each only to an https
 * address. Anything else, a failed request, a non-2xx status, a redirect to anything
 * but https, a cancelled request or one still unfinished after `deadlineMs` gives an
 * empty text. `cancelHook` is handed each open web stream (and nullptr once it is
 * done) so that another thread can cancel it. [worker thread]
 */
std::string fetchDocument(const juce::String& address,
                          const std::function<bool(juce::WebInputStream*)>& cancelHook = {},
                          int deadlineMs = kDefaultDeadlineMs);

/**
 * The address a redirect from `from` to `location` leads to: `location` when it has
 * a scheme of its own, else resolved against `from` (scheme-relative, absolute path
 * or relative path). [any thread]
 */
juce::String redirectTarget(const juce::String& from, const juce::String& location);

/**
 * Applies a document to the previous result: from a whole document with a version
 * text every field is taken (texts cut to kMaxTextLength, links that fail
 * Links::isOpenable left empty); from anything else (no text, a cut or malformed
 * one, no version) the previous result stays. The check time moves to `nowMs`
 * either way.
 */
Cache applyDocument(Cache previous, std::string_view documentText, const juce::String& ownVersion,
                    juce::int64 nowMs);

class Checker : private juce::AsyncUpdater
{
public:
    /** Loads the cache file so the editors can show the last known result at once. [message thread] */
    explicit Checker(juce::ChangeBroadcaster& owner, Settings settings = {});

    /** Stops a check in progress. [message thread] */
    ~Checker() override;

    /**
     * Starts a check unless one is running, the checker is stopping, or (when not
     * forced) the last check is more recent than the interval; always broadcasts a
     * change. [message thread]
     */
    void requestUpdateCheck(bool force);

    /** The last result. [message thread] */
    const Cache& getResult() const noexcept { return result; }

    /** True while a check runs (the editors' "busy"). [any thread] */
    bool isRunning() const noexcept { return running.load(); }

    /**
     * Sets the stop flag, cancels the open web stream and joins the worker; a check
     * in progress then ends without a result. Further requests only broadcast.
     * [message thread]
     */
    void stop();

    const Settings& getSettings() const noexcept { return settings; }

private:
    void work(Settings copy);
    void handleAsyncUpdate() override;

    juce::ChangeBroadcaster& owner;
    const Settings settings;
    Cache result;

    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::thread worker;

    std::mutex streamLock; // guards openStream between the worker and stop()
    juce::WebInputStream* openStream = nullptr;

    std::mutex pendingLock; // guards pending between the worker and the message thread
    std::optional<Cache> pending;
};

} // namespace vantrel::UpdateCheck
