// The version document an update server sends: any bytes scan without fault, and
// every value taken is valid text, as it goes on into the cache file and the page.
#include "FuzzScratch.h"

#include "storage/VersionDocument.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Scratch::get();
    const auto document = UpdateCheck::scanVersionDocument(fuzz::textOf(data, size));
    FUZZ_CHECK(document.hasVersion || document.version.isEmpty());
    for (const auto* text : {&document.version, &document.notes, &document.downloadUrl, &document.newsId,
                             &document.newsText, &document.newsUrl, &document.newsEnds})
        FUZZ_CHECK(juce::CharPointer_UTF8::isValidString(text->toRawUTF8(), 1 << 30));
    return 0;
}
