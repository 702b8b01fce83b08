// The version document an update server sends: any bytes scan without fault, only a
// whole document within the nesting limit is one, every value taken is valid text (it
// goes on into the cache file and the page), and a result keeps only texts of a
// readable length and links that pass the link rule.
#include "FuzzScratch.h"

#include "storage/JsonText.h"
#include "storage/Links.h"
#include "storage/UpdateChecker.h"
#include "storage/VersionDocument.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Scratch::get();
    const auto text = fuzz::textOf(data, size);
    const auto scanned = UpdateCheck::scanVersionDocument(text);
    if (!scanned)
        return 0;
    FUZZ_CHECK(JsonText::nestsWithin(text));
    const auto& document = *scanned;
    FUZZ_CHECK(document.hasVersion || document.version.isEmpty());
    for (const auto* t : {&document.version, &document.notes, &document.downloadUrl, &document.newsId,
                          &document.newsText, &document.newsUrl, &document.newsEnds})
        FUZZ_CHECK(juce::CharPointer_UTF8::isValidString(t->toRawUTF8(), 1 << 30));

    const auto result = UpdateCheck::applyDocument({}, text, "0.1.1", 1);
    for (const auto* t : {&result.remoteVersion, &result.notes, &result.newsId, &result.newsText})
        FUZZ_CHECK(t->length() <= UpdateCheck::kMaxTextLength);
    FUZZ_CHECK(result.downloadUrl.isEmpty() || Links::isOpenable(result.downloadUrl));
    FUZZ_CHECK(result.newsUrl.isEmpty() || Links::isOpenable(result.newsUrl));
    return 0;
}
