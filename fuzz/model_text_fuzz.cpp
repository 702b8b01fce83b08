// Pattern, layer length, snippet and curve texts, as typed, pasted or read from a
// library or a project: whatever the text, a reader either refuses it or gives a
// value whose canonical text reads back to the same value and writes the same text.
#include "FuzzCheck.h"

#include "ui/model/CurveText.h"
#include "ui/model/LengthText.h"
#include "ui/model/PatternText.h"
#include "ui/model/Snippet.h"

using namespace vantrel;

namespace
{

/** A text a reader takes has a canonical form that reads back to the same value and text. */
template <typename Read, typename Write> void checkFixedPoint(std::string_view text, Read read, Write write)
{
    const auto value = read(text);
    if (!value)
        return;
    const auto canonical = write(*value);
    const auto again = read(canonical);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *value);
    FUZZ_CHECK(write(*again) == canonical);
}

void checkSnippet(std::string_view text)
{
    const auto snippet = parseSnippet(text);
    if (!snippet)
        return;
    FUZZ_CHECK(snippet->span >= 1 && snippet->span <= 192);
    const auto canonical = serialiseSnippet(*snippet);
    const auto again = parseSnippet(canonical);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->span == snippet->span);
    FUZZ_CHECK(again->pattern == snippet->pattern);
    FUZZ_CHECK(serialiseSnippet(*again) == canonical);
}

Pattern layerOf(LayerLength length)
{
    Pattern layer;
    layer.length = length.length;
    layer.freeLength = length.freeLength;
    return layer;
}

void checkLengths(std::string_view text)
{
    if (const auto quarters = parseLength(text))
    {
        FUZZ_CHECK(*quarters >= 4 && *quarters <= 128);
        const auto stored = layerLengthOf(*quarters);
        const auto written = layerLengthText(layerOf(stored));
        const auto read = parseLayerLength(written);
        FUZZ_CHECK(read.has_value());
        FUZZ_CHECK(read->length == stored.length && read->freeLength == stored.freeLength);
    }
    if (const auto length = parseLayerLength(text))
    {
        const auto written = layerLengthText(layerOf(*length));
        const auto read = parseLayerLength(written);
        FUZZ_CHECK(read.has_value());
        FUZZ_CHECK(layerLengthText(layerOf(*read)) == written);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::textOf(data, size);
    checkFixedPoint(text, parsePattern, serialisePattern);
    checkSnippet(text);
    checkFixedPoint(text, parseCurve, serialiseCurve);
    checkLengths(text);
    return 0;
}
