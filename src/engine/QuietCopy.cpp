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

// One run that does not wrap around the ring; `to` is the ring slot of data[0]. A group
// of 8 samples a step, in 8 / W registers: the group read now goes out on the next
// step. Fewer than 8 at the end go through a window of the pending samples followed by
// the new ones.
template <int W>
[[gnu::always_inline]] inline float copyRun(float* data, int n, float* to, const RingWrite& target,
                                            std::size_t offset, float (&pending)[kGroup], float peak) noexcept
{
    constexpr int kRegisters = kGroup / W;
    constexpr std::size_t kBytes = sizeof(Lanes<W>);
    // Loaded and stored a register at a time, so that they stay in registers.
    Lanes<W> held[kRegisters];
    Lanes<W> level[kRegisters];
    for (int r = 0; r < kRegisters; ++r)
    {
        std::memcpy(&held[r], pending + r * W, kBytes);
        level[r] = Lanes<W>{} + peak;
    }
    const Lanes<W> zero{};
    const LaneBits<W> magnitude = LaneBits<W>{} + 0x7fffffffu;
    int k = 0;
    for (; k + kGroup <= n; k += kGroup)
    {
        if ((k & 15) == 0)
            prefetchAhead(target, offset + static_cast<std::size_t>(k));
        for (int r = 0; r < kRegisters; ++r)
        {
            Lanes<W> in;
            std::memcpy(&in, data + k + r * W, kBytes);
            std::memcpy(to + k + r * W, &in, kBytes);
            const Lanes<W> out = held[r] + zero; // a -0 goes out as +0, as on the full path
            std::memcpy(data + k + r * W, &out, kBytes);
            const auto m = reinterpret_cast<Lanes<W>>(reinterpret_cast<LaneBits<W>>(out) & magnitude);
            level[r] = m > level[r] ? m : level[r]; // a NaN never becomes the level
            held[r] = in;
        }
    }
    for (const auto& l : level)
        for (int j = 0; j < W; ++j)
            peak = l[j] > peak ? l[j] : peak;
    float window[2 * kGroup];
    for (int r = 0; r < kRegisters; ++r)
        std::memcpy(window + r * W, &held[r], kBytes);
    if (k < n)
    {
        prefetchAhead(target, offset + static_cast<std::size_t>(k));
        const int m = n - k;
        for (int j = 0; j < m; ++j)
        {
            window[kGroup + j] = data[k + j];
            to[k + j] = data[k + j];
        }
        for (int j = 0; j < m; ++j)
        {
            data[k + j] = window[j] + 0.0f;
            const float a = std::fabs(data[k + j]);
            peak = a > peak ? a : peak;
        }
        std::memcpy(pending, window + m, sizeof pending);
    }
    else
        std::memcpy(pending, window, sizeof pending);
    return peak;
}

// Splits [0, n) into the runs that do not wrap around the ring.
template <int W>
[[gnu::always_inline]] inline float copyRuns(float* data, int n, const RingWrite& target,
                                             float (&pending)[kGroup], float peak) noexcept
{
    for (int k = 0; k < n;)
    {
        const std::size_t at = (target.first + static_cast<std::size_t>(k)) & target.mask;
        const int run =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n - k), target.mask + 1 - at));
        peak =
            copyRun<W>(data + k, run, target.ring + at, target, static_cast<std::size_t>(k), pending, peak);
        k += run;
    }
    return peak;
}

// Four lanes: what every x86-64 processor (SSE2) and every ARM64 one (NEON) has.
float quietCopyPortable(float* data, int n, const RingWrite& target, float (&pending)[kGroup],
                        float peak) noexcept
{
    return copyRuns<4>(data, n, target, pending, peak);
}

#if VANTREL_HAVE_AVX2_FORM
// The same code, compiled for 8-lane registers.
__attribute__((target("avx2"))) float quietCopyAvx2(float* data, int n, const RingWrite& target,
                                                    float (&pending)[kGroup], float peak) noexcept
{
    return copyRuns<8>(data, n, target, pending, peak);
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

} // namespace vantrel
