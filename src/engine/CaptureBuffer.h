// The record of an engine's input that every time effect plays back from: a ring of
// a little over 16 seconds per channel, read at any real position with one of three
// interpolations.
#pragma once

#include "engine/HugePageBuffer.h"
#include "engine/QuietCopy.h"
#include "engine/SincTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

    /** Sizes (maps) the ring for the rate and block size and clears it. [message thread, from prepareToPlay,
     * while the host does not process] */
    void prepare(double sampleRate, int maximumBlock);

    /**
     * Forgets everything written: the count goes back to 0 and every read treats the
     * old samples as never written, so the ring itself is not touched. Cheap enough
     * for a reset under the host's callback lock. [any thread, not while processing]
     */
    void clear() noexcept;

    /** Appends one frame (two channels). [audio thread] */
    void write(float left, float right) noexcept
    {
        const auto w = static_cast<std::size_t>(count & mask);
        data[0][w] = left;
        data[1][w] = right;
        ++count;
    }

    /**
     * Asks the processor to fetch the lines that the n frames after the next n will be
     * written to. The ring is far larger than the caches, so each block writes to lines
     * long gone from them; fetched a block ahead they are there when the writes come.
     * [audio thread]
     */
    void prefetchNext(int n) const noexcept;

    /**
     * The short path of an idle layer: appends n frames from `channels` (channels from
     * `used` on are written as silence) and turns each used channel into its input 8
     * samples late. `pending` holds each channel's 8 newest samples before the call (see
     * newestEight) and is kept up to date, so calls chain. The lines a call `ahead`
     * samples later will write are fetched meanwhile. Returns the larger of `peak` and
     * the largest magnitude put out. [audio thread]
     */
    float writeAndDelay(float* const* channels, int used, int n, int ahead, float (&pending)[kChannels][8],
                        float peak) noexcept;

    /**
     * Where the next frames of a channel go in the ring, for a copy that writes them
     * itself; `ahead` as for writeAndDelay. Counted by advance(). [audio thread]
     */
    RingWrite ringAt(int channel, int ahead) const noexcept
    {
        return {data[static_cast<std::size_t>(channel)], static_cast<std::size_t>(mask),
                static_cast<std::size_t>(count & mask), static_cast<std::size_t>(ahead)};
    }

    /** Counts n frames written through ringAt; channels from `used` on get silence. [audio thread] */
    void advance(int n, int used) noexcept;

    /** The 8 samples of a channel up to the newest (0 before the first). [audio thread] */
    void newestEight(int channel, float (&to)[8]) const noexcept
    {
        const float* ring = data[static_cast<std::size_t>(channel)];
        const auto first = static_cast<std::size_t>((count - 8) & mask);
        // A copy of a fixed size, done in registers instead of a library call.
        if (count >= 8 && first + 8 <= static_cast<std::size_t>(mask + 1))
            std::memcpy(to, ring + first, sizeof to);
        else
            for (int j = 0; j < 8; ++j)
                to[j] = stored(channel, count - 8 + j);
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

    QuietCopyFunction quietCopy = portableQuietCopy();
    const SincTable* sinc = &SincTable::get(); // looked up once, not on every read
    HugePageBuffer storage;                    // both channels, one after the other
    float* data[kChannels] = {};               // each channel's ring in storage
    std::int64_t mask = 0;
    std::int64_t count = 0;
};

} // namespace vantrel
