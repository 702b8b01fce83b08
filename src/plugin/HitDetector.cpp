/*
 * Detects transients by following the loudest channel's peak with a fast and a slow envelope; a
 * sample is a hit when the fast one exceeds both the level's floor and ratio times the slow one.
 * Until prepare runs, every coefficient is zero and nothing is found.
 */
#include "plugin/HitDetector.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

namespace
{
float onePole(double seconds, double rate)
{
    // Per-sample smoothing factor for a time constant: at 48000 Hz and 0.02 s, 1 - exp(-1/960) is
    // about 0.00104.
    return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * rate)));
}

struct Level
{
    float ratio;
    float floor;
};
constexpr std::array<Level, 4> kLevels{{{0.0f, 0.0f}, {4.0f, 0.03f}, {2.5f, 0.015f}, {1.6f, 0.008f}}};
} // namespace

void HitDetector::prepare(double sampleRate) noexcept
{
    fastRise = onePole(0.0005, sampleRate);
    fastFall = onePole(0.02, sampleRate);
    slowRise = onePole(0.015, sampleRate);
    slowFall = onePole(0.2, sampleRate);
    holdOffLength = static_cast<int>(std::lround(0.09 * sampleRate));
    clear();
}

void HitDetector::clear() noexcept
{
    fast = slow = 0.0f;
    holdOff = 0;
    count = 0;
}

void HitDetector::setLevel(int level) noexcept
{
    const auto& l = kLevels[static_cast<std::size_t>(std::clamp(level, 0, 3))];
    ratio = l.ratio;
    floor = l.floor;
}

void HitDetector::process(const float* const* channels, int numChannels, int numSamples) noexcept
{
    count = 0;
    if (ratio <= 0.0f)
    {
        clear();
        return;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max(peak, std::abs(channels[ch][i]));
        fast += (peak - fast) * (peak > fast ? fastRise : fastFall);
        slow += (peak - slow) * (peak > slow ? slowRise : slowFall);
        // Both envelopes keep updating during hold-off, so the comparison is current the moment it
        // ends.
        if (holdOff > 0)
        {
            --holdOff;
            continue;
        }
        if (fast > floor && fast > ratio * slow)
        {
            holdOff = holdOffLength;
            if (count < kMaxHits)
                hits[static_cast<std::size_t>(count++)] = i;
        }
    }
}

} // namespace vantrel
