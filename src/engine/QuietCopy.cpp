#include "engine/QuietCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANTREL_HAVE_AVX2_FORM 1
#endif

namespace vantrel
{
namespace
{

constexpr int kGroup = 8; // samples a step: the delay, and one 8-lane vector register

// Asks for the line that the write a block from now will land on: the ring is far
// larger than the caches, so without this every line written is a wait for memory.
[[gnu::always_inline]] inline void prefetchAhead(const RingWrite& target, std::size_t k) noexcept
{
    __builtin_prefetch(target.ring + ((target.first + k + target.ahead) & target.mask), 1, 3);
}

// W floats in one value, lowered by GCC and Clang to one vector register of W lanes;
// the forms below choose W to match the registers they are compiled for.
template <int W> struct LaneTypes;
template <> struct LaneTypes<4>
{
    typedef float Lanes __attribute__((vector_size(16)));
    typedef unsigned Bits __attribute__((vector_size(16)));
};
template <> struct LaneTypes<8>
{
    typedef float Lanes __attribute__((vector_size(32)));
    typedef unsigned Bits __attribute__((vector_size(32)));
};
template <int W> using Lanes = typename LaneTypes<W>::Lanes;
template <int W> using LaneBits = typename LaneTypes<W>::Bits;

// The largest lane of R registers of levels, none of them NaN, halving the width each
// step: max() of numbers has no order to keep, so this is the largest found any way.
template <int W, int R> [[gnu::always_inline]] inline float largestLane(const Lanes<W> (&level)[R]) noexcept
{
    Lanes<W> m = level[0];
    for (int r = 1; r < R; ++r)
        m = level[r] > m ? level[r] : m;
    Lanes<4> q;
    std::memcpy(&q, &m, sizeof q);
    if constexpr (W == 8)
    {
        Lanes<4> high;
        std::memcpy(&high, reinterpret_cast<const char*>(&m) + sizeof q, sizeof high);
        q = high > q ? high : q;
    }
    const Lanes<4> swapped = __builtin_shuffle(q, LaneBits<4>{2, 3, 0, 1});
    q = swapped > q ? swapped : q;
    const float a = q[0];
    const float b = q[1];
    return b > a ? b : a;
}

// One run through S idle layers in series that wraps around none of their rings; `to[s]`
// is layer s's ring slot of data[0]. Layer s writes its input into its ring and puts out
// what it held, so layer s + 1's input is layer s's output. A group of 8 samples a step,
// in 8 / W registers: the group read now goes out on the next step. Fewer than 8 at the
// end go through a window of each layer's pending samples followed by its new ones.
template <int W, int S>
[[gnu::always_inline]] inline void copyRun(float* data, int n, float* const (&to)[S],
                                           const RingWrite* targets, std::size_t offset,
                                           float (*pending)[kGroup], float* peaksIn) noexcept
{
    constexpr int kRegisters = kGroup / W;
    constexpr std::size_t kBytes = sizeof(Lanes<W>);
    // Loaded and stored a register at a time, so that they stay in registers.
    Lanes<W> held[S][kRegisters];
    Lanes<W> level[S][kRegisters];
    float peaks[S]; // kept here: the caller's may alias the data
    for (int s = 0; s < S; ++s)
    {
        peaks[s] = peaksIn[s];
        for (int r = 0; r < kRegisters; ++r)
        {
            std::memcpy(&held[s][r], pending[s] + r * W, kBytes);
            level[s][r] = Lanes<W>{} + peaks[s];
        }
    }
    const Lanes<W> zero{};
    const LaneBits<W> magnitude = LaneBits<W>{} + 0x7fffffffu;
    int k = 0;
    for (; k + kGroup <= n; k += kGroup)
    {
        if ((k & 15) == 0)
            for (int s = 0; s < S; ++s)
                prefetchAhead(targets[s], offset + static_cast<std::size_t>(k));
        for (int r = 0; r < kRegisters; ++r)
        {
            Lanes<W> in;
            std::memcpy(&in, data + k + r * W, kBytes);
            for (int s = 0; s < S; ++s)
            {
                std::memcpy(to[s] + k + r * W, &in, kBytes);
                const Lanes<W> out = held[s][r] + zero; // a -0 goes out as +0, as on the full path
                const auto m = reinterpret_cast<Lanes<W>>(reinterpret_cast<LaneBits<W>>(out) & magnitude);
                level[s][r] = m > level[s][r] ? m : level[s][r]; // a NaN never becomes the level
                held[s][r] = in;
                in = out;
            }
            std::memcpy(data + k + r * W, &in, kBytes);
        }
    }
    for (int s = 0; s < S; ++s)
        peaks[s] = largestLane<W, kRegisters>(level[s]);
    if (k < n)
    {
        const int m = n - k;
        float stage[kGroup];
        std::memcpy(stage, data + k, sizeof(float) * static_cast<std::size_t>(m));
        for (int s = 0; s < S; ++s)
        {
            prefetchAhead(targets[s], offset + static_cast<std::size_t>(k));
            float window[2 * kGroup];
            for (int r = 0; r < kRegisters; ++r)
                std::memcpy(window + r * W, &held[s][r], kBytes);
            for (int j = 0; j < m; ++j)
            {
                window[kGroup + j] = stage[j];
                to[s][k + j] = stage[j];
            }
            for (int j = 0; j < m; ++j)
            {
                stage[j] = window[j] + 0.0f;
                const float a = std::fabs(stage[j]);
                peaks[s] = a > peaks[s] ? a : peaks[s];
            }
            std::memcpy(pending[s], window + m, sizeof pending[s]);
        }
        std::memcpy(data + k, stage, sizeof(float) * static_cast<std::size_t>(m));
    }
    else
        for (int s = 0; s < S; ++s)
            for (int r = 0; r < kRegisters; ++r)
                std::memcpy(pending[s] + r * W, &held[s][r], kBytes);
    std::memcpy(peaksIn, peaks, sizeof peaks);
}

// Splits [0, n) into the runs that wrap around none of the rings.
template <int W, int S>
[[gnu::always_inline]] inline void copyRuns(float* data, int n, const RingWrite* targets,
                                            float (*pending)[kGroup], float* peaks) noexcept
{
    for (int k = 0; k < n;)
    {
        int run = n - k;
        float* to[S];
        for (int s = 0; s < S; ++s)
        {
            const RingWrite& target = targets[s];
            const std::size_t at = (target.first + static_cast<std::size_t>(k)) & target.mask;
            run =
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(run), target.mask + 1 - at));
            to[s] = target.ring + at;
        }
        copyRun<W, S>(data + k, run, to, targets, static_cast<std::size_t>(k), pending, peaks);
        k += run;
    }
}

template <int W>
[[gnu::always_inline]] inline float copyOne(float* data, int n, const RingWrite& target,
                                            float (&pending)[kGroup], float peak) noexcept
{
    copyRuns<W, 1>(data, n, &target, &pending, &peak);
    return peak;
}

// Four lanes: what every x86-64 processor (SSE2) and every ARM64 one (NEON) has.
float quietCopyPortable(float* data, int n, const RingWrite& target, float (&pending)[kGroup],
                        float peak) noexcept
{
    return copyOne<4>(data, n, target, pending, peak);
}

void quietSeriesPortable(float* data, int n, const RingWrite (&targets)[kSeriesLayers],
                         float (&pending)[kSeriesLayers][kGroup], float (&peaks)[kSeriesLayers]) noexcept
{
    copyRuns<4, kSeriesLayers>(data, n, targets, pending, peaks);
}

#if VANTREL_HAVE_AVX2_FORM
// The same code, compiled for 8-lane registers.
__attribute__((target("avx2"))) float quietCopyAvx2(float* data, int n, const RingWrite& target,
                                                    float (&pending)[kGroup], float peak) noexcept
{
    return copyOne<8>(data, n, target, pending, peak);
}

__attribute__((target("avx2"))) void quietSeriesAvx2(float* data, int n,
                                                     const RingWrite (&targets)[kSeriesLayers],
                                                     float (&pending)[kSeriesLayers][kGroup],
                                                     float (&peaks)[kSeriesLayers]) noexcept
{
    copyRuns<8, kSeriesLayers>(data, n, targets, pending, peaks);
}
#endif

} // namespace

QuietCopyFunction fastestQuietCopy() noexcept
{
#if VANTREL_HAVE_AVX2_FORM
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return quietCopyAvx2;
#endif
    return quietCopyPortable;
}

QuietCopyFunction portableQuietCopy() noexcept
{
    return quietCopyPortable;
}

QuietSeriesFunction fastestQuietSeries() noexcept
{
#if VANTREL_HAVE_AVX2_FORM
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return quietSeriesAvx2;
#endif
    return quietSeriesPortable;
}

QuietSeriesFunction portableQuietSeries() noexcept
{
    return quietSeriesPortable;
}

} // namespace vantrel
