// The chain: slots played one after another for a number of bars each.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel
{

struct ChainSteps
{
    static constexpr int kMaxSteps = 16;

    /** High byte: slot number + 1 (0 = Dry, the input untouched); low byte: bars. */
    std::array<std::uint16_t, kMaxSteps> steps{};
    int count = 0;

    static int slotOf(std::uint16_t step) noexcept { return (step >> 8) - 1; } // -1 for Dry
    static int barsOf(std::uint16_t step) noexcept { return std::max(1, step & 0xff); }

    /** Sum of every step's bars. */
    std::int64_t totalBars() const noexcept;

    /** The step that plays bar u of the chain's cycle (0 <= u < totalBars()). */
    int stepAtBar(std::int64_t u) const noexcept;
};

struct ParsedChain
{
    ChainSteps steps;
    std::string text; // the normalised text: slot "x" bars, joined by ","
};

/**
 * Reads a chain text leniently: items without "x" are skipped, reading stops at the
 * first slot above 12 or below 0 and after 16 steps, bars are clamped to 1..16.
 */
ParsedChain parseChain(std::string_view text);

} // namespace vantrel
