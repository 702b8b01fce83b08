// The update-check cache file every instance shares: any content reads to a record
// that saves and reads back unchanged, with only https addresses kept.
#include "FuzzScratch.h"

#include "storage/UpdateCache.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& scratch = fuzz::Scratch::get();
    const auto file = scratch.fileWith(UpdateCheck::kCacheFileName, data, size);

    const auto cache = UpdateCheck::loadCache(file);
    FUZZ_CHECK(cache.downloadUrl.isEmpty() || cache.downloadUrl.startsWith("https://"));
    FUZZ_CHECK(cache.newsUrl.isEmpty() || cache.newsUrl.startsWith("https://"));
    (void)cache.hasCurrentNews(juce::Time::currentTimeMillis());
    FUZZ_CHECK(UpdateCheck::saveCache(file, cache));
    FUZZ_CHECK(UpdateCheck::loadCache(file) == cache);
    scratch.clear();
    return 0;
}
