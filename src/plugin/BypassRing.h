// The last 32 input samples of channels 0 and 1. While the host bypasses the
// plug-in the output is the input delayed by exactly the reported latency, read
// from this ring; while it is active the ring is kept filled, so switching bypass
// on or off at any block boundary continues the same delayed signal.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>

namespace vantrel
{

class BypassRing
{
public:
    static constexpr int kLength = 32;

    /** Forgets the stored input. [audio thread] */
    void clear() noexcept
    {
        for (auto& channel : ring)
            channel.fill(0.0f);
        position = 0;
    }

    /** Stores the newest input of an active block. [audio thread] */
    void write(const float* const* input, int channels, int numSamples) noexcept
    {
        const int used = std::min(channels, 2);
        const int first = std::max(0, numSamples - kLength);
        // At most 32 samples, in two straight copies: up to the ring's end, then from its start.
        const int count = numSamples - first;
        const int at = (position + first) % kLength;
        const int head = std::min(count, kLength - at);
        for (int ch = 0; ch < used; ++ch)
        {
            float* line = ring[static_cast<size_t>(ch)].data();
            std::memcpy(line + at, input[ch] + first, sizeof(float) * static_cast<size_t>(head));
            std::memcpy(line, input[ch] + first + head, sizeof(float) * static_cast<size_t>(count - head));
        }
        advance(numSamples);
    }

    /** Replaces the buffer with the input delayed by 32 samples, keeping the newest input. [audio thread] */
    void exchange(float* const* buffer, int channels, int numSamples) noexcept
    {
        const int used = std::min(channels, 2);
        for (int ch = 0; ch < used; ++ch)
        {
            auto& line = ring[static_cast<size_t>(ch)];
            for (int i = 0; i < numSamples; ++i)
                std::swap(buffer[ch][i], line[static_cast<size_t>((position + i) % kLength)]);
        }
        advance(numSamples);
    }

private:
    void advance(int numSamples) noexcept { position = (position + numSamples % kLength) % kLength; }

    std::array<std::array<float, kLength>, 2> ring{};
    int position = 0;
};

} // namespace vantrel
