// The record of an engine's input that every time effect plays back from: a ring of
// a little over 16 seconds per channel, read at any real position with one of three
// interpolations.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel
{

/** How a capture is read between samples. */
enum class Resample
{
    clean = 0,   // 16-tap windowed sinc
    vintage = 1, // hold the sample before, like an old sampler
    warm = 2     // the sinc read, darkened by the voice when it plays slowly
};

class CaptureBuffer
{
public:
    static constexpr int kChannels = 2;
    static constexpr int kMinLag = 8; // the engine's latency: nothing is read closer to the input

    /** Sizes the ring for the rate and block size and clears it. [audio thread, from prepare] */
    void prepare(double sampleRate, int maximumBlock);

    /** Clears the samples and the counters. [audio thread] */
    void clear() noexcept;

    /** Appends one frame (two channels). [audio thread] */
    void write(float left, float right) noexcept
    {
        const auto w = static_cast<std::size_t>(count & mask);
        data[0][w] = left;
        data[1][w] = right;
        ++count;
    }

    /** Samples ever written; the next write gets this absolute index. [audio thread] */
    std::int64_t written() const noexcept { return count; }
    /** Absolute index of the newest sample. [audio thread] */
    std::int64_t now() const noexcept { return count - 1; }
    std::int64_t capacity() const noexcept { return mask + 1; }
    /** The longest lag behind "now" that still reads audio. */
    std::int64_t maxLag() const noexcept { return mask + 1 - 17; }

    /** The stored sample at an absolute index; 0 before the first or outside the ring. [audio thread] */
    float stored(int channel, std::int64_t index) const noexcept
    {
        if (index < 0 || index > count - 1 || count - index > mask + 1)
            return 0.0f;
        return data[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index & mask)];
    }

    /** Sum of both channels at an absolute index. [audio thread] */
    float mono(std::int64_t index) const noexcept { return stored(0, index) + stored(1, index); }

    /** Reads both channels at the real absolute position x. [audio thread] */
    void read(double x, Resample mode, float out[kChannels]) const noexcept;

private:
    void readSinc(std::int64_t base, double fraction, float out[kChannels]) const noexcept;

    std::vector<float> data[kChannels];
    std::int64_t mask = 0;
    std::int64_t count = 0;
};

} // namespace vantrel
