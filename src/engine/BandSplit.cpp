/*
 * Splits a stereo frame at a crossover frequency and keeps the low or the high side, crossfading
 * it in and out over about 20 ms. The other side goes out as a complement, delayed by kDelay
 * frames through a per-channel ring. prepare and setSplit set the filter coefficients, setBand and
 * setEngaged choose the target, and process runs once per frame.
 */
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
    // The fade goes from 0 to 1 over 0.02 s of samples: at 48000 Hz each frame moves it by 1/960.
    fadeStep = 1.0 / (0.02 * rate);
    // The coefficients are recomputed for the new rate.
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
    // Counting the ring as already drained lets the next frame pass through untouched at once.
    silentFor = kDelay;
}

void BandSplit::setBand(int bandMode) noexcept
{
    // Any other value, such as 3 or -1, means full band.
    band = (bandMode == 1 || bandMode == 2) ? bandMode : 0;
}

void BandSplit::setSplit(float hertz) noexcept
{
    if (!std::isnan(hertz))
        splitHz = std::clamp(hertz, 20.0f, 5000.0f);
    // Keeps the tangent below its pole at Nyquist: at 8000 Hz a 5000 Hz split becomes 3600 Hz.
    const double f = std::min(0.45 * rate, static_cast<double>(splitHz));
    // Read once per block from the parameters, and seldom changed: the same frequency
    // and rate give the same coefficients, so the tangent is taken only on a change.
    if (f == coefficientsHz && rate == coefficientsRate)
        return;
    const double g = std::tan(std::numbers::pi * f / rate);
    coefficients = SvfCoefficients::make(g, std::numbers::sqrt2);
    coefficientsHz = f;
    coefficientsRate = rate;
}

void BandSplit::setEngaged(bool isEngaged) noexcept
{
    engaged = isEngaged;
}

void BandSplit::clearCrossover() noexcept
{
    for (auto& stage : stages)
        stage = Stage{};
}

namespace
{

// flushTiny in both lanes.
template <typename Pair> void flushTinyPair(Pair& value) noexcept
{
    const auto tiny = value < 1e-25 && value > -1e-25;
    value = tiny ? Pair{} : value;
}

} // namespace

void BandSplit::process(float* frame, float* complement) noexcept
{
    const int target = engaged ? band : 0;
    if (target != mode)
    {
        // A change of band first fades the current side out and switches only at zero, so the new
        // side fades in from silence; from full band the fade is already 0 and the switch is
        // immediate.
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
            // The filters start from zero on the next engagement instead of carrying old state.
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
    float other[kMaxChannels] = {0.0f, 0.0f};
    if (split)
    {
        // A mono input runs zero through the second lane.
        const Pair x = {frame[0], channelCount > 1 ? frame[1] : 0.0};
        // Two cascaded Butterworth stages per side make a fourth-order
        // Linkwitz-Riley pair whose sides add up to an all-pass.
        const auto first = svfTick(coefficients, stages[0].s1, stages[0].s2, x);
        const Pair firstHigh = x - coefficients.k * first.bp - first.lp;
        const Pair low = svfTick(coefficients, stages[1].s1, stages[1].s2, first.lp).lp;
        const auto second = svfTick(coefficients, stages[2].s1, stages[2].s2, firstHigh);
        const Pair high = firstHigh - coefficients.k * second.bp - second.lp;
        for (auto& stage : stages)
        {
            flushTinyPair(stage.s1);
            flushTinyPair(stage.s2);
        }
        const Pair chosen = mode == 2 ? low : high;
        const Pair rest = mode == 2 ? high : low;
        // At m=0 the frame is the dry input; at m=1 it is the chosen side alone.
        const Pair mixed = x + (chosen - x) * m;
        const Pair complementNow = rest * m;
        for (int ch = 0; ch < channelCount; ++ch)
        {
            frame[ch] = static_cast<float>(mixed[ch]);
            other[ch] = static_cast<float>(complementNow[ch]);
        }
    }
    bool silent = true;
    for (int ch = 0; ch < channelCount; ++ch)
    {
        float& slot = ring[ch][ringPos];
        complement[ch] = slot;
        slot = other[ch];
        silent = silent && other[ch] == 0.0f;
    }
    ringPos = (ringPos + 1) % kDelay;
    // Counts consecutive silent frames written, up to kDelay; once it reaches kDelay the ring
    // holds only zeros.
    silentFor = silent ? std::min(silentFor + 1, kDelay) : 0;
}

} // namespace vantrel
