// Finds hits (transients) in the input: a fast envelope rising well above a slow one.
// After a hit, further hits are ignored for 90 ms.
#pragma once

#include <array>
#include <cstddef>

namespace vantrel
{

class HitDetector
{
public:
    static constexpr int kMaxHits = 32;

    /** Computes the envelope coefficients and the hold-off for a sample rate; clears. [message thread, from
     * prepareToPlay, while the host does not process] */
    void prepare(double sampleRate) noexcept;

    /** Clears the envelopes and the hold-off. [audio thread] */
    void clear() noexcept;

    /** Level 0 "Off", 1 "Low", 2 "Medium", 3 "High". [audio thread] */
    void setLevel(int level) noexcept;

    /** Runs over one block, recording up to 32 hit positions. [audio thread] */
    void process(const float* const* channels, int numChannels, int numSamples) noexcept;

    int hitCount() const noexcept { return count; }
    int hit(int index) const noexcept { return hits[static_cast<std::size_t>(index)]; }
    /** The block's hit positions, ascending, hitCount() of them. */
    const int* hitPositions() const noexcept { return hits.data(); }

private:
    float fastRise = 0.0f, fastFall = 0.0f, slowRise = 0.0f, slowFall = 0.0f;
    float fast = 0.0f, slow = 0.0f;
    int holdOff = 0;
    int holdOffLength = 0;
    float ratio = 0.0f;
    float floor = 0.0f;
    std::array<int, kMaxHits> hits{};
    int count = 0;
};

} // namespace vantrel
