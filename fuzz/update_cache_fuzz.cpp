// The update-check cache file every instance shares: any content reads to a record
// that saves and reads back unchanged, with only links that pass the link rule kept.
#include "FuzzScratch.h"

#include "storage/Links.h"
#include "storage/UpdateCache.h"

#include <nlohmann/json.hpp>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& scratch = fuzz::Scratch::get();
    const auto file = scratch.fileWith(UpdateCheck::kCacheFileName, data, size);

    const auto cache = UpdateCheck::loadCache(file);
    FUZZ_CHECK(cache.downloadUrl.isEmpty() || Links::isOpenable(cache.downloadUrl));
    FUZZ_CHECK(cache.newsUrl.isEmpty() || Links::isOpenable(cache.newsUrl));
    (void)cache.hasCurrentNews(juce::Time::currentTimeMillis());
    FUZZ_CHECK(UpdateCheck::saveCache(file, cache));
    FUZZ_CHECK(nlohmann::json::accept(file.loadFileAsString().toStdString())); // strict JSON
    FUZZ_CHECK(UpdateCheck::loadCache(file) == cache);
    scratch.clear();
    return 0;
}
