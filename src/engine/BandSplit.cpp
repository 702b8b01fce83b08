#include "engine/BandSplit.h"
#include "engine/RaisedCosine.h"

#include "engine/SvfStage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel
{

void BandSplit::prepare(double sampleRate, int channels) noexcept
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    channelCount = std::clamp(channels, 1, kMaxChannels);
    fadeStep = 1.0 / (0.02 * rate);
    setSplit(splitHz);
    reset();
}

void BandSplit::reset() noexcept
{
    mode = 0;
    fade = 0.0;
    clearCrossover();
    for (auto& channel : ring)
        channel.fill(0.0f);
    ringPos = 0;
    silentFor = kDelay;
}

void BandSplit::setBand(int bandMode) noexcept
{
    band = (bandMode == 1 || bandMode == 2) ? bandMode : 0;
}

void BandSplit::setSplit(float hertz) noexcept
{
    if (!std::isnan(hertz))
        splitHz = std::clamp(hertz, 20.0f, 5000.0f);
    const double f = std::min(0.45 * rate, static_cast<double>(splitHz));
    const double g = std::tan(std::numbers::pi * f / rate);
    coefficients = SvfCoefficients::make(g, std::numbers::sqrt2);
}

void BandSplit::setEngaged(bool isEngaged) noexcept
{
    engaged = isEngaged;
}

void BandSplit::clearCrossover() noexcept
{
    for (auto& channel : stages)
        for (auto& stage : channel)
            stage = Stage{};
}

void BandSplit::process(float* frame, float* complement) noexcept
{
    const int target = engaged ? band : 0;
    if (target != mode)
    {
        fade = std::max(0.0, fade - fadeStep);
        if (fade <= 0.0)
            mode = target;
    }
    else if (mode != 0)
    {
        fade = std::min(1.0, fade + fadeStep);
    }

    const bool split = active();
    if (!split)
    {
        if (crossoverDirty)
        {
            clearCrossover();
            crossoverDirty = false;
        }
        if (silentFor >= kDelay)
        {
            // Full band and nothing left in the delay: the frame passes as it is.
            for (int ch = 0; ch < channelCount; ++ch)
                complement[ch] = 0.0f;
            return;
        }
    }
    crossoverDirty = crossoverDirty || split;

    const double m = raisedCosineTo1(fade);
    bool silent = true;
    for (int ch = 0; ch < channelCount; ++ch)
    {
        float other = 0.0f;
        if (split)
        {
            auto& st = stages[ch];
            const double x = frame[ch];
            // Two cascaded Butterworth stages per side make a fourth-order
            // Linkwitz-Riley pair whose sides add up to an all-pass.
            const auto first = svfTick(coefficients, st[0].s1, st[0].s2, x);
            const double firstHigh = x - coefficients.k * first.bp - first.lp;
            const double low = svfTick(coefficients, st[1].s1, st[1].s2, first.lp).lp;
            const auto second = svfTick(coefficients, st[2].s1, st[2].s2, firstHigh);
            const double high = firstHigh - coefficients.k * second.bp - second.lp;
            for (auto& stage : st)
            {
                flushTiny(stage.s1);
                flushTiny(stage.s2);
            }
            const double chosen = mode == 2 ? low : high;
            const double rest = mode == 2 ? high : low;
            frame[ch] = static_cast<float>(x + (chosen - x) * m);
            other = static_cast<float>(rest * m);
        }
        float& slot = ring[ch][ringPos];
        complement[ch] = slot;
        slot = other;
        silent = silent && other == 0.0f;
    }
    ringPos = (ringPos + 1) % kDelay;
    silentFor = silent ? std::min(silentFor + 1, kDelay) : 0;
}

} // namespace vantrel
