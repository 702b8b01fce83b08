/*
 * Turns a comma-separated chain text into packed steps plus a normalised copy of that text, and
 * finds which step plays a given bar of the chain's cycle. parseChain puts each item's slot number
 * straight into a step's high byte and its bars into the low byte, so 0 in the text means Dry;
 * totalBars and stepAtBar read the bars back through barsOf.
 */
#include "engine/Chain.h"

#include <algorithm>

namespace vantrel
{

namespace
{
// The integer at the start of a text: an optional sign and leading digits, 0 when none.
long leadingInteger(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    // A sign counts only as the very first character, so " 3" and "abc" both give 0, and "-3"
    // gives -3.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000000L);
    return negative ? -value : value;
}
} // namespace

std::int64_t ChainSteps::totalBars() const noexcept
{
    std::int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += barsOf(steps[static_cast<std::size_t>(i)]);
    return total;
}

int ChainSteps::stepAtBar(std::int64_t u) const noexcept
{
    std::int64_t covered = 0;
    for (int i = 0; i < count; ++i)
    {
        covered += barsOf(steps[static_cast<std::size_t>(i)]);
        // With bars 2 and 3, bars 0 and 1 give step 0 and bars 2 to 4 give step 1.
        if (u < covered)
            return i;
    }
    // A bar at or past the total falls to the last step; an empty chain gives 0.
    return std::max(0, count - 1);
}

ParsedChain parseChain(std::string_view text)
{
    ParsedChain result;
    size_t start = 0;
    // The <= lets an empty item after a trailing comma be read; when no comma is left, start jumps
    // past the end to stop the loop.
    while (start <= text.size() && result.steps.count < ChainSteps::kMaxSteps)
    {
        const size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;

        const size_t x = item.find('x');
        // Skipped items do not use up any of the 16 steps.
        if (x == std::string_view::npos)
            continue;
        const long slot = leadingInteger(item.substr(0, x));
        // A slot out of range ends the reading; it does not skip to the next item.
        if (slot < 0 || slot > 12)
            break;
        // "3x0" and "3x" give 1 bar, and "3x40" gives 16.
        const long bars = std::clamp(leadingInteger(item.substr(x + 1)), 1L, 16L);

        result.steps.steps[static_cast<std::size_t>(result.steps.count++)] =
            static_cast<std::uint16_t>((slot << 8) | bars);
        if (!result.text.empty())
            result.text += ',';
        // Rebuilt from the parsed numbers, so "02x05" is kept as "2x5".
        result.text += std::to_string(slot) + "x" + std::to_string(bars);
    }
    return result;
}

} // namespace vantrel
