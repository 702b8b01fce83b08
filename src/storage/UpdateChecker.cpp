#include "storage/UpdateChecker.h"

#include "storage/UserFiles.h"
#include "storage/VersionDocument.h"
#include "storage/VersionNumber.h"

namespace vantrel::UpdateCheck
{

namespace
{

// A version document is a few hundred bytes; anything past this is not read.
constexpr int kMaxDocumentBytes = 1 << 20;
// Gives up on a server that does not connect, or sends under 100 bytes a second, for this long.
constexpr int kNetworkTimeoutMs = 15000;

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

} // namespace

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
    if (result.updateAvailable && result.downloadUrl.startsWith("https://"))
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
                          const std::function<bool(juce::WebInputStream*)>& cancelHook)
{
    if (address.startsWithIgnoreCase("file:///"))
        return readLocalFile(juce::URL(address).getLocalFile());
    if (!address.startsWithIgnoreCase("http://") && !address.startsWithIgnoreCase("https://"))
        return juce::File::isAbsolutePath(address) ? readLocalFile(juce::File(address)) : std::string();

    juce::WebInputStream stream(juce::URL(address), false);
    stream.withExtraHeaders("Accept: application/json")
        .withConnectionTimeout(kNetworkTimeoutMs)
        .withNumRedirectsToFollow(5);

    if (cancelHook && !cancelHook(&stream))
        return {};

    std::string body;
    if (stream.connect(nullptr) && stream.getStatusCode() >= 200 && stream.getStatusCode() < 300)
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

    if (cancelHook)
        cancelHook(nullptr);
    return body;
}

Cache applyDocument(Cache previous, std::string_view documentText, const juce::String& ownVersion,
                    juce::int64 nowMs)
{
    const auto doc = scanVersionDocument(documentText);
    Cache next = std::move(previous);

    if (doc.hasVersion && doc.version.trim().isNotEmpty())
    {
        const auto httpsOnly = [](const juce::String& url)
        { return url.startsWith("https://") ? url : juce::String(); };
        next.remoteVersion = doc.version;
        next.notes = doc.notes;
        next.downloadUrl = httpsOnly(doc.downloadUrl);
        next.updateAvailable = isNewerVersion(doc.version, ownVersion);
        next.newsId = doc.newsId;
        next.newsText = doc.newsText;
        next.newsUrl = httpsOnly(doc.newsUrl);
        next.newsEndsMs = doc.newsEnds.isEmpty() ? 0 : juce::Time::fromISO8601(doc.newsEnds).toMilliseconds();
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

    const auto text = fetchDocument(address,
                                    [this](juce::WebInputStream* stream)
                                    {
                                        const std::lock_guard<std::mutex> guard(streamLock);
                                        if (stream != nullptr && stopping.load())
                                            return false;
                                        openStream = stream;
                                        return true;
                                    });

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
