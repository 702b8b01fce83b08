#include "storage/UpdateChecker.h"

#include "storage/Links.h"
#include "storage/UserFiles.h"
#include "storage/VersionDocument.h"
#include "storage/VersionNumber.h"

#include <condition_variable>

namespace vantrel::UpdateCheck
{

namespace
{

// A version document is a few hundred bytes; anything past this is not read.
constexpr int kMaxDocumentBytes = 1 << 20;
// Gives up on a server that does not connect, or sends under 100 bytes a second, for this long.
constexpr int kNetworkTimeoutMs = 15000;
// Redirects followed, each checked here (curl is told to follow none itself).
constexpr int kMaxRedirects = 5;

juce::String environment(const juce::String& envPrefix, const char* name)
{
    return juce::SystemStats::getEnvironmentVariable(envPrefix + "_" + name, {}).trim();
}

std::string readLocalFile(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return {};
    juce::MemoryBlock data;
    in.readIntoMemoryBlock(data, kMaxDocumentBytes);
    // Kept as bytes: the document's scan checks its UTF-8 itself.
    return std::string(static_cast<const char*>(data.getData()), data.getSize());
}

// Cancels the stream in use once the fetch's deadline passes, from a thread of its
// own: a blocking connect or read gives the fetching thread no chance to look at a clock.
class Deadline
{
public:
    explicit Deadline(int ms)
        : watcher(
              [this, ms]
              {
                  std::unique_lock<std::mutex> guard(lock);
                  if (wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return done; }))
                      return;
                  passed = true;
                  if (stream != nullptr)
                      stream->cancel();
              })
    {
    }

    ~Deadline()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        wake.notify_all();
        watcher.join();
    }

    /** Makes `s` the stream to cancel (nullptr before it goes); false once the deadline passed. */
    bool watch(juce::WebInputStream* s)
    {
        const std::lock_guard<std::mutex> guard(lock);
        stream = s;
        return !passed;
    }

    bool hasPassed()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return passed;
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    bool passed = false;
    juce::WebInputStream* stream = nullptr;
    std::thread watcher; // last: it starts once everything it reads is ready
};

// Reads one address; a 3xx answer gives its Location in `redirect` and no text.
std::string fetchOnce(const juce::String& address,
                      const std::function<bool(juce::WebInputStream*)>& cancelHook, Deadline& deadline,
                      juce::String& redirect)
{
    juce::WebInputStream stream(juce::URL(address), false);
    stream.withExtraHeaders("Accept: application/json")
        .withConnectionTimeout(kNetworkTimeoutMs)
        .withNumRedirectsToFollow(0);

    // A hook that refuses (the checker is stopping) holds no pointer to the stream.
    const bool hooked = !cancelHook || cancelHook(&stream);
    const bool connected = hooked && deadline.watch(&stream) && stream.connect(nullptr);

    std::string body;
    const int status = connected ? stream.getStatusCode() : 0;
    if (status >= 300 && status < 400)
        redirect = stream.getResponseHeaders().getValue("Location", {}).trim();
    else if (status >= 200 && status < 300)
    {
        char buffer[4096];
        while (body.size() < static_cast<std::size_t>(kMaxDocumentBytes))
        {
            const int n = stream.read(buffer, static_cast<int>(sizeof(buffer)));
            if (n <= 0)
                break;
            body.append(buffer, static_cast<std::size_t>(n));
        }
        // A cancelled or broken transfer is no document, even if part of it arrived.
        if (stream.isError())
            body.clear();
    }

    deadline.watch(nullptr);
    if (cancelHook && hooked)
        cancelHook(nullptr);
    return body;
}

} // namespace

juce::String redirectTarget(const juce::String& from, const juce::String& location)
{
    const auto scheme = from.upToFirstOccurrenceOf("://", false, false);
    if (location.containsIgnoreCase("://") &&
        location.upToFirstOccurrenceOf("://", false, false)
            .containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-."))
        return location;
    if (location.startsWith("//"))
        return scheme + ":" + location;
    const auto afterScheme = from.fromFirstOccurrenceOf("://", false, false);
    const auto origin = scheme + "://" +
                        afterScheme.upToFirstOccurrenceOf("/", false, false)
                            .upToFirstOccurrenceOf("?", false, false)
                            .upToFirstOccurrenceOf("#", false, false);
    if (location.startsWith("/"))
        return origin + location;
    const auto path = from.substring(origin.length())
                          .upToFirstOccurrenceOf("?", false, false)
                          .upToFirstOccurrenceOf("#", false, false);
    return origin + path.upToLastOccurrenceOf("/", true, false) + (path.isEmpty() ? "/" : "") + location;
}

juce::File Settings::cacheFile() const
{
    return UserFiles::folder(folderName).getChildFile(kCacheFileName);
}

juce::String Settings::ownVersion()
{
    // The project version the build gives every part of the plug-in; set nowhere else.
    return JucePlugin_VersionString;
}

juce::String Settings::defaultUrl()
{
#ifdef VANTREL_VERSION_URL
    return VANTREL_VERSION_URL;
#else
    return "https://vantrel.example/vantrel/version.json";
#endif
}

juce::String Settings::downloadPage()
{
#ifdef VANTREL_DOWNLOAD_URL
    return VANTREL_DOWNLOAD_URL;
#else
    return "https://vantrel.example/download";
#endif
}

juce::String downloadAddress(const Cache& result)
{
    if (result.updateAvailable && Links::isOpenable(result.downloadUrl))
        return result.downloadUrl;
    return Settings::downloadPage();
}

juce::int64 checkIntervalMs(const juce::String& envPrefix)
{
    const auto text = environment(envPrefix, "UPDATE_CHECK_INTERVAL_MS");
    if (text.isEmpty())
        return kDefaultIntervalMs;
    return juce::jmax<juce::int64>(0, text.getLargeIntValue());
}

juce::String documentAddress(const juce::String& envPrefix, const juce::String& configured)
{
    const auto text = environment(envPrefix, "VERSION_URL");
    return text.isNotEmpty() ? text : configured;
}

std::string fetchDocument(const juce::String& address,
                          const std::function<bool(juce::WebInputStream*)>& cancelHook, int deadlineMs)
{
    if (address.startsWithIgnoreCase("file:///"))
        return readLocalFile(juce::URL(address).getLocalFile());
    if (!address.startsWithIgnoreCase("http://") && !address.startsWithIgnoreCase("https://"))
        return juce::File::isAbsolutePath(address) ? readLocalFile(juce::File(address)) : std::string();

    Deadline deadline(deadlineMs);
    auto next = address;
    for (int hop = 0; hop <= kMaxRedirects; ++hop)
    {
        juce::String redirect;
        auto body = fetchOnce(next, cancelHook, deadline, redirect);
        if (deadline.hasPassed())
            return {};
        if (redirect.isEmpty())
            return body;
        next = redirectTarget(next, redirect);
        // A redirect may not leave https, whatever the first address was.
        if (!next.startsWithIgnoreCase("https://"))
            return {};
    }
    return {};
}

Cache applyDocument(Cache previous, std::string_view documentText, const juce::String& ownVersion,
                    juce::int64 nowMs)
{
    const auto doc = scanVersionDocument(documentText);
    Cache next = std::move(previous);

    if (doc && doc->hasVersion && doc->version.trim().isNotEmpty())
    {
        const auto version = capText(doc->version);
        next.remoteVersion = version;
        next.notes = capText(doc->notes);
        next.downloadUrl = Links::openableOrEmpty(doc->downloadUrl);
        next.updateAvailable = isNewerVersion(version, ownVersion);
        next.newsId = capText(doc->newsId);
        next.newsText = capText(doc->newsText);
        next.newsUrl = Links::openableOrEmpty(doc->newsUrl);
        const auto ends = capText(doc->newsEnds);
        next.newsEndsMs = ends.isEmpty() ? 0 : juce::Time::fromISO8601(ends).toMilliseconds();
    }

    next.lastCheckedAtMs = nowMs;
    return next;
}

Checker::Checker(juce::ChangeBroadcaster& ownerToNotify, Settings checkerSettings)
    : owner(ownerToNotify), settings(std::move(checkerSettings)), result(loadCache(settings.cacheFile()))
{
}

Checker::~Checker()
{
    stop();
    cancelPendingUpdate();
}

void Checker::requestUpdateCheck(bool force)
{
    const auto start = [&]
    {
        if (stopping.load())
            return false;
        if (!force)
        {
            const auto last = loadCache(settings.cacheFile()).lastCheckedAtMs;
            const auto now = juce::Time::currentTimeMillis();
            // A check time in the future (the clock was moved back) does not hold a check back.
            if (last >= 1 && last <= now && now - last < checkIntervalMs(settings.envPrefix))
                return false;
        }
        return !running.exchange(true);
    }();

    if (start)
    {
        if (worker.joinable())
            worker.join();
        worker = std::thread([this, copy = settings] { work(copy); });
    }
    owner.sendChangeMessage();
}

void Checker::work(Settings copy)
{
    const auto file = copy.cacheFile();
    const auto previous = loadCache(file);
    const auto address = documentAddress(copy.envPrefix, copy.url);

    const auto text = fetchDocument(
        address,
        [this](juce::WebInputStream* stream)
        {
            const std::lock_guard<std::mutex> guard(streamLock);
            if (stream != nullptr && stopping.load())
                return false;
            openStream = stream;
            return true;
        },
        copy.deadlineMs);

    const auto next = applyDocument(previous, text, copy.version, juce::Time::currentTimeMillis());

    if (!stopping.load())
    {
        saveCache(file, next);
        {
            const std::lock_guard<std::mutex> guard(pendingLock);
            pending = next;
        }
        // Cleared before the message is posted, so the owner's broadcast of the
        // result never shows a check still running.
        running.store(false);
        triggerAsyncUpdate();
    }
    else
    {
        running.store(false);
    }
}

void Checker::handleAsyncUpdate()
{
    std::optional<Cache> arrived;
    {
        const std::lock_guard<std::mutex> guard(pendingLock);
        arrived.swap(pending);
    }
    if (!arrived)
        return;
    result = std::move(*arrived);
    owner.sendChangeMessage();
}

void Checker::stop()
{
    stopping.store(true);
    {
        const std::lock_guard<std::mutex> guard(streamLock);
        if (openStream != nullptr)
            openStream->cancel();
    }
    if (worker.joinable())
        worker.join();
}

} // namespace vantrel::UpdateCheck
