#include "engine/CaptureBuffer.h"

#include "engine/SincTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantrel
{
namespace
{

constexpr int kFloatsPerLine = 16; // 64-byte cache lines

// Four floats in one value, lowered to one SSE (x86-64) or NEON (ARM64) register.
typedef float Quad __attribute__((vector_size(16)));

Quad loadQuad(const float* from) noexcept
{
    Quad q;
    std::memcpy(&q, from, sizeof q);
    return q;
}

// floor() of a position as an integer, without a library call on the audio path.
std::int64_t floorToInt(double x) noexcept
{
    const auto truncated = static_cast<std::int64_t>(x);
    return static_cast<double>(truncated) > x ? truncated - 1 : truncated;
}

} // namespace

void CaptureBuffer::prepare(double sampleRate, int maximumBlock)
{
    const auto needed = std::max<std::int64_t>(
        18, maximumBlock + static_cast<std::int64_t>(std::ceil(16.0 * sampleRate)) + 32 + 17);
    std::int64_t size = 1;
    while (size < needed)
        size <<= 1;
    mask = size - 1;
    storage.allocate(static_cast<std::size_t>(size) * kChannels);
    for (int ch = 0; ch < kChannels; ++ch)
        data[ch] = storage.data() + static_cast<std::size_t>(size) * static_cast<std::size_t>(ch);
    count = 0;
    quietCopy = fastestQuietCopy();
}

void CaptureBuffer::clear() noexcept
{
    // Every read goes through the count (stored(), and the sinc's fast path checks its
    // taps against it), so old samples read as silence without being zeroed: zeroing
    // 8 MiB a ring stalled the host's audio callback behind reset's lock.
    count = 0;
}

void CaptureBuffer::prefetchNext(int n) const noexcept
{
    if (data[0] == nullptr)
        return;
    for (int k = 0; k < n; k += kFloatsPerLine)
    {
        const auto at = static_cast<std::size_t>((count + n + k) & mask);
        for (const float* channel : data)
            __builtin_prefetch(channel + at, 1, 3);
    }
}

float CaptureBuffer::writeAndDelay(float* const* channels, int used, int n, int ahead,
                                   float (&pending)[kChannels][8], float peak) noexcept
{
    for (int ch = 0; ch < std::min(used, kChannels); ++ch)
        peak = quietCopy(channels[ch], n, ringAt(ch, ahead), pending[ch], peak);
    advance(n, used);
    return peak;
}

void CaptureBuffer::advance(int n, int used) noexcept
{
    const auto first = static_cast<std::size_t>(count & mask);
    for (int ch = std::max(used, 0); ch < kChannels; ++ch)
        for (int k = 0; k < n; ++k)
            data[ch][(first + static_cast<std::size_t>(k)) & static_cast<std::size_t>(mask)] = 0.0f;
    count += n;
}

void CaptureBuffer::read(double x, Resample mode, float out[kChannels]) const noexcept
{
    const std::int64_t newest = now();
    if (x < -8.0 || static_cast<double>(newest) - x > static_cast<double>(maxLag()))
    {
        out[0] = out[1] = 0.0f;
        return;
    }
    if (mode == Resample::vintage)
    {
        const auto k = std::min(floorToInt(x + 1e-9), newest - kMinLag);
        out[0] = stored(0, k);
        out[1] = stored(1, k);
        return;
    }
    // Fractions are kept to 20 bits so that whole positions reached by sums of
    // small steps still read stored samples exactly.
    auto whole = floorToInt(x);
    // The fraction lies in 0..1, where rounding half up is what round() does.
    double fraction =
        static_cast<double>(static_cast<std::int64_t>((x - static_cast<double>(whole)) * 1048576.0 + 0.5)) /
        1048576.0;
    if (fraction >= 1.0)
    {
        ++whole;
        fraction = 0.0;
    }
    if (newest - whole < kMinLag || (newest - whole == kMinLag && fraction > 0.0))
    {
        // Closer than the latency: read the newest sample the latency allows.
        out[0] = stored(0, newest - kMinLag);
        out[1] = stored(1, newest - kMinLag);
        return;
    }
    if (fraction == 0.0)
    {
        out[0] = stored(0, whole);
        out[1] = stored(1, whole);
        return;
    }
    readSinc(whole, fraction, out);
}

void CaptureBuffer::readSinc(std::int64_t base, double fraction, float out[kChannels]) const noexcept
{
    // lag = now - x, c = ceil(lag) = now - base, so (c - lag) * 512 is the fraction's phase.
    const double e = fraction * SincTable::kPhases;
    const int o = std::min(SincTable::kPhases - 1, static_cast<int>(e));
    const auto f = static_cast<float>(e - o);
    const float* a = sinc->row(o).data();
    const float* b = sinc->row(o + 1).data();
    const std::int64_t first = base - 7;
    const auto start = static_cast<std::size_t>(first & mask);
    // Four running sums per channel, one vector each: lane k sums taps k, k + 4, k + 8
    // and k + 12 in that order, then the lanes are added pairwise. Every lane does what
    // a scalar loop over the taps in that order does, so the result is the same to the bit.
    Quad acc0{};
    Quad acc1{};
    if (first >= 0 && count - first <= mask + 1 &&
        start + SincTable::kTaps <= static_cast<std::size_t>(mask + 1))
    {
        const float* left = data[0] + start;
        const float* right = data[1] + start;
        for (int j = 0; j < SincTable::kTaps; j += 4)
        {
            const Quad qa = loadQuad(a + j);
            const Quad w = qa + f * (loadQuad(b + j) - qa);
            acc0 += w * loadQuad(left + j);
            acc1 += w * loadQuad(right + j);
        }
    }
    else
    {
        for (int j = 0; j < SincTable::kTaps; j += 4)
        {
            const Quad qa = loadQuad(a + j);
            const Quad w = qa + f * (loadQuad(b + j) - qa);
            Quad left;
            Quad right;
            for (int k = 0; k < 4; ++k)
            {
                left[k] = stored(0, first + j + k);
                right[k] = stored(1, first + j + k);
            }
            acc0 += w * left;
            acc1 += w * right;
        }
    }
    out[0] = (acc0[0] + acc0[1]) + (acc0[2] + acc0[3]);
    out[1] = (acc1[0] + acc1[1]) + (acc1[2] + acc1[3]);
}

} // namespace vantrel
