#include "storage/UpdateCache.h"

#include "storage/UserFiles.h"

#include <mutex>

namespace vantrel::UpdateCheck
{

namespace
{

// Every instance in the process reads and writes the cache through this lock.
std::mutex& cacheFileLock()
{
    static std::mutex lock;
    return lock;
}

juce::int64 readInt64(const juce::var& v)
{
    return (v.isInt() || v.isInt64() || v.isDouble()) ? static_cast<juce::int64>(v) : 0;
}

juce::String readString(const juce::var& v)
{
    return v.isString() ? v.toString() : juce::String();
}

} // namespace

bool Cache::hasCurrentNews(juce::int64 nowMs) const noexcept
{
    return newsId.isNotEmpty() && newsText.isNotEmpty() && nowMs < newsEndsMs;
}

juce::var Cache::toVar() const
{
    auto* o = new juce::DynamicObject();
    o->setProperty("lastCheckedAtMs", lastCheckedAtMs);
    o->setProperty("updateAvailable", updateAvailable);
    o->setProperty("remoteVersion", remoteVersion);
    o->setProperty("notes", notes);
    o->setProperty("downloadUrl", downloadUrl);
    o->setProperty("newsId", newsId);
    o->setProperty("newsText", newsText);
    o->setProperty("newsUrl", newsUrl);
    o->setProperty("newsEndsMs", newsEndsMs);
    return juce::var(o);
}

Cache Cache::fromVar(const juce::var& object)
{
    Cache c;
    if (object.getDynamicObject() == nullptr)
        return c;
    c.lastCheckedAtMs = readInt64(object["lastCheckedAtMs"]);
    const auto& available = object["updateAvailable"];
    c.updateAvailable = available.isBool() && static_cast<bool>(available);
    c.remoteVersion = readString(object["remoteVersion"]);
    c.notes = readString(object["notes"]);
    c.downloadUrl = readString(object["downloadUrl"]);
    c.newsId = readString(object["newsId"]);
    c.newsText = readString(object["newsText"]);
    c.newsUrl = readString(object["newsUrl"]);
    c.newsEndsMs = readInt64(object["newsEndsMs"]);
    // Links are only ever followed over https, even when a hand-edited file says otherwise.
    if (!c.newsUrl.startsWith("https://"))
        c.newsUrl = {};
    if (!c.downloadUrl.startsWith("https://"))
        c.downloadUrl = {};
    return c;
}

Cache loadCache(const juce::File& file)
{
    const std::lock_guard<std::mutex> guard(cacheFileLock());
    return Cache::fromVar(UserFiles::readJson(file));
}

bool saveCache(const juce::File& file, const Cache& cache)
{
    const std::lock_guard<std::mutex> guard(cacheFileLock());
    return UserFiles::replaceWithText(file, juce::JSON::toString(cache.toVar(), false, 15));
}

} // namespace vantrel::UpdateCheck
