// Non-finite input (NaN and Inf, from a broken plug-in before this one or a bad
// file on the track) must not reach the captures, filters, lanes and meters: a
// captured NaN would be replayed by every repeat and a filter that takes one puts
// out NaN until it is reset.
#pragma once

#include <bit>
#include <cstdint>

namespace vantrel
{

/** Replaces every NaN and Inf among `n` samples with 0; returns how many. [audio thread] */
inline int replaceNonFinite(float* samples, int n) noexcept
{
    int replaced = 0;
    for (int i = 0; i < n; ++i)
    {
        // All exponent bits set: Inf or NaN. A bit test vectorises where isfinite may not.
        const bool bad = (std::bit_cast<std::uint32_t>(samples[i]) & 0x7f800000u) == 0x7f800000u;
        samples[i] = bad ? 0.0f : samples[i];
        replaced += bad ? 1 : 0;
    }
    return replaced;
}

} // namespace vantrel
