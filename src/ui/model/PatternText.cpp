/*
 * Reads and writes slot texts. parsePattern checks the ';' count and isPlain before parsing
 * anything. It reads the first part into the result and each later part into a new entry of the
 * result's layer list, and gives nothing if any part fails. serialisePattern writes the same
 * layers back in the same order.
 */
#include "ui/model/PatternText.h"

#include "ui/model/BlockText.h"
#include "ui/model/TextScan.h"

#include <algorithm>

namespace vantrel
{

bool parseLayerInto(Pattern& layer, std::string_view s)
{
    std::string_view lengthText = s;
    const auto blocks = text::cutAfter(lengthText, '|');
    // When no blocks part is split off at '|', the layer fails.
    if (!blocks)
        return false;
    const auto length = parseLayerLength(lengthText);
    if (!length)
        return false;
    // The length is set before the blocks are read, so a failed block parse leaves the layer
    // partly filled.
    layer.length = length->length;
    layer.freeLength = length->freeLength;
    return parseBlocksInto(layer, *blocks);
}

std::optional<Pattern> parsePattern(std::string_view s)
{
    std::optional<Pattern> result;
    // There is one more layer than there are separators: "a;b;c;d;e" has 5 layers and is rejected
    // at once.
    const auto layerCount = 1 + std::count(s.begin(), s.end(), ';');
    if (layerCount > kMaxLayers || !text::isPlain(s))
        return result;
    result.emplace();
    result->layers.reserve(static_cast<std::size_t>(layerCount - 1));
    bool first = true;
    const bool ok = text::eachPart(s, ';',
                                   [&](std::string_view part)
                                   {
                                       if (first)
                                       {
                                           first = false;
                                           return parseLayerInto(*result, part);
                                       }
                                       return parseLayerInto(result->layers.emplace_back(), part);
                                   });
    // One bad part discards the whole slot, including layers already read.
    if (!ok)
        result.reset();
    return result;
}

// Writes only the layer's own length and blocks; its layer list is left out.
void appendLayerText(std::string& out, const Pattern& layer)
{
    appendLayerLength(out, layer);
    out += '|';
    appendBlocksText(out, layer);
}

std::string serialisePattern(const Pattern& pattern)
{
    std::string out;
    out.reserve(64);
    appendLayerText(out, pattern);
    for (const auto& layer : pattern.layers)
    {
        out += ';';
        appendLayerText(out, layer);
    }
    return out;
}

} // namespace vantrel
