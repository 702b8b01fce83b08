#include "engine/GrainEngine.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

void GrainEngine::start(std::int64_t source, int hop) noexcept
{
    newer = 0;
    grains[0] = {source, 0};
    grains[1] = {source - hop, -hop};
    nextTime = hop;
    started = 0;
}

namespace
{

// A dot product with eight running sums, so that it runs in vector registers.
float dot(const float* a, const float* b, std::int64_t n) noexcept
{
    float acc[8] = {};
    std::int64_t j = 0;
    for (; j + 8 <= n; j += 8)
        for (int k = 0; k < 8; ++k)
            acc[k] += a[j + k] * b[j + k];
    for (; j < n; ++j)
        acc[0] += a[j] * b[j];
    return ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
}

// Mono sums of both channels at every 4th sample from `from` on.
void gather(const CaptureBuffer& capture, std::int64_t from, std::int64_t n, float* to) noexcept
{
    for (std::int64_t j = 0; j < n; ++j)
        to[j] = capture.mono(from + 4 * j);
}

double score(const float* x, const float* y, std::int64_t m) noexcept
{
    return dot(x, y, m) / std::sqrt(static_cast<double>(dot(y, y, m)) + 1e-9);
}

} // namespace

std::int64_t GrainEngine::bestMatch(const CaptureBuffer& capture, int hop, int searchRange,
                                    std::int64_t continuation, std::int64_t nominal, std::int64_t live,
                                    float* scratch) noexcept
{
    const std::int64_t available = live - continuation + 1;
    if (available < hop / 4)
        return nominal;
    const std::int64_t m = std::min<std::int64_t>(hop / 4 + 1, available / 4);
    if (m < 1)
        return nominal;
    const std::int64_t low = nominal - searchRange;
    const std::int64_t high = std::min(nominal + searchRange, live - 4 * m);
    if (high < low)
        return nominal;

    // The continuation, and every coarse candidate's points, which all lie on one
    // lattice of every 4th sample from the lowest candidate on.
    float* x = scratch;
    float* lattice = x + m;
    const std::int64_t coarseCount = (high - low) / 4 + 1;
    gather(capture, continuation, m, x);
    gather(capture, low, coarseCount + m - 1, lattice);

    // Coarse scan every 4th position, then every position near the best; the first
    // in scan order wins a tie.
    std::int64_t best = low;
    double bestScore = score(x, lattice, m);
    for (std::int64_t a = 1; a < coarseCount; ++a)
    {
        const double s = score(x, lattice + a, m);
        if (s > bestScore)
        {
            bestScore = s;
            best = low + 4 * a;
        }
    }
    const std::int64_t coarse = best;
    float* candidate = lattice + coarseCount + m - 1;
    for (std::int64_t c = std::max(low, coarse - 3); c <= std::min(high, coarse + 3); ++c)
    {
        if (c == coarse)
            continue;
        gather(capture, c, m, candidate);
        const double s = score(x, candidate, m);
        if (s > bestScore)
        {
            bestScore = s;
            best = c;
        }
    }
    return best;
}

void GrainEngine::spawn(const CaptureBuffer& capture, const Settings& settings, std::int64_t nominal,
                        std::int64_t live, std::int64_t elapsed) noexcept
{
    const Grain& sounding = grains[newer];
    const std::int64_t continuation = sounding.source + settings.hop;
    const std::int64_t chosen =
        bestMatch(capture, settings.hop, settings.searchRange, continuation, nominal, live, settings.scratch);
    newer = 1 - newer;
    grains[newer] = {std::min(live, chosen), elapsed};
    nextTime = elapsed + settings.hop;
    ++started;
}

void GrainEngine::render(const CaptureBuffer& capture, const Settings& settings, std::int64_t elapsed,
                         float out[2]) const noexcept
{
    const auto& window = *settings.window;
    const auto length = static_cast<std::int64_t>(window.size());
    float left = 0.0f;
    float right = 0.0f;
    for (const Grain& grain : grains)
    {
        const std::int64_t k = elapsed - grain.outStart;
        if (k < 0 || k >= length)
            continue;
        const float w = window[static_cast<std::size_t>(k)];
        left += w * capture.stored(0, grain.source + k);
        right += w * capture.stored(1, grain.source + k);
    }
    out[0] = left;
    out[1] = right;
}

} // namespace vantrel
