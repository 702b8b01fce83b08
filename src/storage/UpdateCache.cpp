/*
 * Turns the update-check record into a JSON object and back, and reads and writes the shared cache
 * file under one process-wide mutex. Reading is forgiving: a key of the wrong type falls back to
 * its default, texts are capped, and links that fail Links::isOpenable are dropped. A hand-edited
 * file therefore cannot load an over-long text or an unopenable link.
 */
#include "storage/UpdateCache.h"

#include "storage/Links.h"
#include "storage/UserFiles.h"

#include <mutex>

namespace vantrel::UpdateCheck
{

namespace
{

// Every instance in the process reads and writes the cache through this lock.
std::mutex& cacheFileLock()
{
    // A function-local static, so there is one mutex for all callers in the process, whatever file
    // path they pass.
    static std::mutex lock;
    return lock;
}

juce::int64 readInt64(const juce::var& v)
{
    // A double such as 1.7e12 is truncated to an integer. A string, bool or missing key gives 0,
    // which for newsEndsMs means the news never shows.
    return (v.isInt() || v.isInt64() || v.isDouble()) ? static_cast<juce::int64>(v) : 0;
}

juce::String readString(const juce::var& v)
{
    return v.isString() ? capText(v.toString()) : juce::String();
}

// A hand-edited file is held to the same rule as the version document; a link is
// never cut, as a cut link leads somewhere else.
juce::String readLink(const juce::var& v)
{
    return v.isString() ? Links::openableOrEmpty(v.toString()) : juce::String();
}

} // namespace

juce::String capText(const juce::String& text)
{
    return text.length() > kMaxTextLength ? text.substring(0, kMaxTextLength) : text;
}

bool Cache::hasCurrentNews(juce::int64 nowMs) const noexcept
{
    // An empty id or text hides the news even before its end. A nowMs equal to newsEndsMs already
    // counts as ended.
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
    // Only a real true counts. The string "true" or the number 1 reads as false.
    c.updateAvailable = available.isBool() && static_cast<bool>(available);
    c.remoteVersion = readString(object["remoteVersion"]);
    c.notes = readString(object["notes"]);
    c.downloadUrl = readLink(object["downloadUrl"]);
    c.newsId = readString(object["newsId"]);
    c.newsText = readString(object["newsText"]);
    c.newsUrl = readLink(object["newsUrl"]);
    c.newsEndsMs = readInt64(object["newsEndsMs"]);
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
    return UserFiles::replaceWithJson(file, cache.toVar());
}

} // namespace vantrel::UpdateCheck
