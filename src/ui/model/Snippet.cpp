/*
 * Reads a snippet as a span position before "|" followed by layer blocks, rejecting any snippet
 * with no blocks or with a block that runs past the span. serialiseSnippet writes the same two
 * parts back.
 */
#include "ui/model/Snippet.h"

#include "ui/model/BlockText.h"
#include "ui/model/TextScan.h"

#include <cstddef>

namespace vantrel
{

std::optional<Snippet> parseSnippet(std::string_view s)
{
    std::optional<Snippet> result;
    if (!text::isPlain(s))
        return result;
    std::string_view spanText = s;
    const auto blocks = text::cutAfter(spanText, '|');
    if (!blocks)
        return result;
    const auto span = text::position(spanText);
    // The span must be between 1 and kTicks ticks.
    if (!span || *span < 1 || *span > kTicks)
        return result;
    result.emplace();
    result->span = *span;
    Pattern& layer = result->pattern;
    bool fits = parseBlocksInto(layer, *blocks) && layer.blockCount > 0;
    for (int i = 0; fits && i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        // With span "4" (48 ticks), a block at 36 of length 12 ends exactly at 48 and fits; a
        // block of length 24 there makes the snippet fail.
        fits = b.start + b.length <= *span;
    }
    // Reset so that a partly filled snippet is never returned.
    if (!fits)
        result.reset();
    return result;
}

std::string serialiseSnippet(const Snippet& snippet)
{
    std::string out;
    text::appendPosition(out, snippet.span);
    out += '|';
    appendBlocksText(out, snippet.pattern);
    return out;
}

} // namespace vantrel
