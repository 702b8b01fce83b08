#include "engine/QuietCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANTREL_HAVE_AVX2_FORM 1
#include <immintrin.h>
#endif

namespace vantrel
{
namespace
{

constexpr int kFloatsPerLine = 16; // 64-byte cache lines

// Asks for the line that the write a block from now will land on: the ring is far
// larger than the caches, so without this every line written is a wait for memory.
inline void prefetchAhead(const RingWrite& target, std::size_t k) noexcept
{
    __builtin_prefetch(target.ring + ((target.first + k + target.ahead) & target.mask), 1, 3);
}

// n samples a group of at most 8 at a time, through a window of the pending samples
// followed by the new ones; `to` is the ring slot of data[0] and does not wrap. Inlined
// into the vector form too, so that no call leaves its registers for plain code.
[[gnu::always_inline]] inline float copyPortably(float* data, int n, float* to, float (&pending)[8],
                                                 float peak) noexcept
{
    float window[16];
    for (int k = 0; k < n;)
    {
        const int m = std::min(8, n - k);
        std::memcpy(window, pending, sizeof pending);
        for (int j = 0; j < m; ++j)
        {
            window[8 + j] = data[k + j];
            to[k + j] = data[k + j];
        }
        for (int j = 0; j < m; ++j)
        {
            data[k + j] = window[j] + 0.0f;
            const float level = std::abs(data[k + j]);
            peak = level > peak ? level : peak;
        }
        std::memcpy(pending, window + m, sizeof pending);
        k += m;
    }
    return peak;
}

// The length of the run from data[k] on that does not wrap around the ring, and the
// ring slot of its first sample.
[[gnu::always_inline]] inline int runFrom(const RingWrite& target, int k, int n, std::size_t& at) noexcept
{
    at = (target.first + static_cast<std::size_t>(k)) & target.mask;
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n - k), target.mask + 1 - at));
}

float quietCopyPortable(float* data, int n, const RingWrite& target, float (&pending)[8], float peak) noexcept
{
    for (int k = 0; k < n; k += kFloatsPerLine)
        prefetchAhead(target, static_cast<std::size_t>(k));
    for (int k = 0; k < n;)
    {
        std::size_t at = 0;
        const int run = runFrom(target, k, n, at);
        peak = copyPortably(data + k, run, target.ring + at, pending, peak);
        k += run;
    }
    return peak;
}

#if VANTREL_HAVE_AVX2_FORM

// Sixteen samples a step in two 8-lane registers; the group read now goes out on the
// next step. max(value, level) keeps level when the value is a NaN.
__attribute__((target("avx2"))) float quietCopyAvx2(float* data, int n, const RingWrite& target,
                                                    float (&pending)[8], float peak) noexcept
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    for (int first = 0; first < n;)
    {
        std::size_t at = 0;
        const int run = runFrom(target, first, n, at);
        float* from = data + first;
        float* to = target.ring + at;
        __m256 held = _mm256_loadu_ps(pending);
        __m256 level0 = _mm256_set1_ps(peak);
        __m256 level1 = level0;
        int k = 0;
        for (; k + 16 <= run; k += 16)
        {
            prefetchAhead(target, static_cast<std::size_t>(first + k));
            const __m256 in0 = _mm256_loadu_ps(from + k);
            const __m256 in1 = _mm256_loadu_ps(from + k + 8);
            _mm256_storeu_ps(to + k, in0);
            _mm256_storeu_ps(to + k + 8, in1);
            const __m256 out0 = _mm256_add_ps(held, zero);
            const __m256 out1 = _mm256_add_ps(in0, zero);
            _mm256_storeu_ps(from + k, out0);
            _mm256_storeu_ps(from + k + 8, out1);
            level0 = _mm256_max_ps(_mm256_and_ps(out0, magnitude), level0);
            level1 = _mm256_max_ps(_mm256_and_ps(out1, magnitude), level1);
            held = in1;
        }
        _mm256_storeu_ps(pending, held);
        const __m256 both = _mm256_max_ps(level0, level1);
        const __m128 half = _mm_max_ps(_mm256_castps256_ps128(both), _mm256_extractf128_ps(both, 1));
        const __m128 quarter = _mm_max_ps(half, _mm_movehl_ps(half, half));
        peak = _mm_cvtss_f32(_mm_max_ss(quarter, _mm_shuffle_ps(quarter, quarter, 1)));
        if (k < run)
        {
            prefetchAhead(target, static_cast<std::size_t>(first + k));
            peak = copyPortably(from + k, run - k, to + k, pending, peak);
        }
        first += run;
    }
    return peak;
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
