/*
 * Two grains alternate: start seeds them, spawn overwrites the older one each hop with a grain
 * placed by bestMatch, and render overlap-adds both through the window, which spans two hops.
 */
#include "engine/GrainEngine.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

void GrainEngine::start(std::int64_t source, int hop) noexcept
{
    newer = 0;
    grains[0] = {source, 0};
    // Started one hop earlier, so at elapsed 0 it is halfway through its window and fades out
    // while grains[0] fades in.
    grains[1] = {source - hop, -hop};
    nextTime = hop;
    started = 0;
}

std::int64_t GrainEngine::bestMatch(const CaptureBuffer& capture, int hop, int searchRange,
                                    std::int64_t continuation, std::int64_t nominal,
                                    std::int64_t live) noexcept
{
    const std::int64_t available = live - continuation + 1;
    // Too little audio between the continuation and the live input to compare, so the nominal
    // position stands.
    if (available < hop / 4)
        return nominal;
    // Compares every 4th sample; e.g. hop 1200 with 800 samples available gives m = min(301, 200)
    // = 200.
    const std::int64_t m = std::min<std::int64_t>(hop / 4 + 1, available / 4);
    if (m < 1)
        return nominal;
    const std::int64_t low = nominal - searchRange;
    // The cap keeps each candidate's last read, candidate + 4(m - 1), before the live input.
    const std::int64_t high = std::min(nominal + searchRange, live - 4 * m);
    if (high < low)
        return nominal;

    auto score = [&](std::int64_t candidate)
    {
        double xy = 0.0;
        double yy = 0.0;
        for (std::int64_t j = 0; j < m; ++j)
        {
            const double x = capture.mono(continuation + 4 * j);
            const double y = capture.mono(candidate + 4 * j);
            xy += x * y;
            yy += y * y;
        }
        // Only the candidate's energy normalises the score, because the continuation's is the same
        // for every candidate; 1e-9 avoids dividing by zero on silence.
        return xy / std::sqrt(yy + 1e-9);
    };

    // Coarse scan every 4th position, then every position near the best; the first
    // in scan order wins a tie.
    std::int64_t best = low;
    double bestScore = score(low);
    for (std::int64_t c = low + 4; c <= high; c += 4)
    {
        const double s = score(c);
        if (s > bestScore)
        {
            bestScore = s;
            best = c;
        }
    }
    const std::int64_t coarse = best;
    for (std::int64_t c = std::max(low, coarse - 3); c <= std::min(high, coarse + 3); ++c)
    {
        if (c == coarse)
            continue;
        const double s = score(c);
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
    // The sounding grain started a hop ago, so this is where it reads now.
    const std::int64_t continuation = sounding.source + settings.hop;
    const std::int64_t chosen =
        bestMatch(capture, settings.hop, settings.searchRange, continuation, nominal, live);
    // The older grain has played its whole window and is overwritten.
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
