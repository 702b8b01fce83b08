/*
 * Applies one layer's filter per frame: kinds up to filterNotch run a state-variable filter
 * (low-pass, high-pass, band-pass, notch), later kinds run a shaper with drive, sample hold and
 * quantising. process takes the current setting or null, fades the effect in or out over a short
 * ramp, glides frequency (in log), q and amount toward the setting, and calls derive only when
 * these change, so a steady filter costs no transcendental calls. A change of kind fades out first
 * and is taken over at silence. prepare must run first to set the rate, glide, follower and fade.
 */
#include "engine/FilterLane.h"
#include "engine/RaisedCosine.h"

#include "engine/SvfStage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel
{

using namespace shapes;

void FilterLane::prepare(double sampleRate, int channels) noexcept
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    channelCount = std::clamp(channels, 1, kMaxChannels);
    // One-pole coefficient for a 4 ms glide: at 48 kHz it is 1 - exp(-1/192), about 0.0052 per
    // sample.
    glide = 1.0 - std::exp(-1.0 / (0.004 * rate));
    // The envelope follower falls by a factor e every 50 ms.
    followerDecay = std::exp(-1.0 / (0.05 * rate));
    // A 2 ms fade: at 48 kHz that is 96 samples, a step of 1/96.
    setFadeLength(static_cast<int>(std::lround(0.002 * rate)));
    reset();
}

void FilterLane::reset() noexcept
{
    onAmount = 0.0f;
    onTarget = 0.0f;
    kind = filterLowPass;
    // Resets to a low-pass at 20 kHz with q 0.707.
    logFrequency = std::log(20000.0);
    q = 0.707;
    amount = 1.0;
    askedFrequency = -1.0;
    derived = Derived{};
    clearStates();
}

void FilterLane::setFadeLength(int samples) noexcept
{
    // A length of 0 or below becomes one sample, so the step never divides by zero.
    fadeStep = 1.0f / static_cast<float>(std::max(1, samples));
}

void FilterLane::clearStates() noexcept
{
    s1.fill(0.0);
    s2.fill(0.0);
    follower.fill(0.0f);
    held.fill(0.0f);
    holdPhase = 0.0;
    // Unprimed, the next shaping frame takes its sample at once.
    holdPrimed = false;
}

void FilterLane::take(const FilterSetting& setting, double logF) noexcept
{
    kind = setting.kind;
    logFrequency = logF;
    q = setting.q;
    amount = setting.amount;
}

void FilterLane::process(float* frame, const FilterSetting* setting) noexcept
{
    if (setting != nullptr)
    {
        // The log is taken only when the asked frequency changes; reset sets -1 so the first
        // setting always counts.
        if (setting->frequency != askedFrequency)
        {
            askedFrequency = setting->frequency;
            const double usable = std::isfinite(askedFrequency) ? askedFrequency : 20000.0;
            // A non-finite frequency counts as 20 kHz, and every frequency is kept between 20 Hz
            // and 0.45 x rate.
            askedLog = std::log(std::clamp(usable, 20.0, 0.45 * rate));
        }
        const double logF = askedLog;
        if (onAmount <= 0.0f)
        {
            // While faded out, a setting is taken at once with no glide.
            take(*setting, logF);
            onTarget = 1.0f;
        }
        else if (setting->kind != kind)
        {
            // On the next frame at 0 the branch above takes the new kind.
            onTarget = 0.0f; // the old kind fades out first; the new one is taken over at 0
        }
        else
        {
            // Gliding in log frequency moves a sweep by equal musical steps per sample.
            logFrequency += (logF - logFrequency) * glide;
            q += (setting->q - q) * glide;
            amount += (setting->amount - amount) * glide;
            onTarget = 1.0f;
        }
    }
    else
    {
        onTarget = 0.0f;
    }

    if (onAmount < onTarget)
        onAmount = std::min(onTarget, onAmount + fadeStep);
    else if (onAmount > onTarget)
        onAmount = std::max(onTarget, onAmount - fadeStep);

    if (onAmount <= 0.0f)
    {
        // States are cleared once on reaching silence, not on every silent frame, so a fade-in
        // starts from zero state.
        if (dirty)
        {
            clearStates();
            dirty = false;
        }
        return;
    }
    dirty = true;

    const double fade = raisedCosineTo1(onAmount);
    const double wet = fade * amount;
    // Exact comparison works because derive stores the very values it was made from.
    if (logFrequency != derived.logFrequency || q != derived.q || kind != derived.kind)
        derive();
    if (kind <= filterNotch)
        filterFrame(frame, wet);
    else
        shapeFrame(frame, wet);
}

void FilterLane::derive() noexcept
{
    // Everything the per-channel work needs that depends only on frequency, q and
    // kind: a steady filter computes it once instead of every sample.
    derived.logFrequency = logFrequency;
    derived.q = q;
    derived.kind = kind;
    const double frequency = std::exp(logFrequency);
    if (kind <= filterNotch)
    {
        // q below 0.5 counts as 0.5, so the damping 1/qq stays at or below 2.
        const double qq = std::max(q, 0.5);
        derived.svf = SvfCoefficients::make(std::tan(std::numbers::pi * frequency / rate), 1.0 / qq);
        // Low-pass and high-pass are divided by their resonant peak so that a resonant
        // sweep never gets louder than the dry signal.
        derived.peak = qq > 0.7072 ? qq / std::sqrt(1.0 - 1.0 / (4.0 * qq * qq)) : 1.0;
        return;
    }
    derived.drive = 0.0;
    if (kind == filterDrive)
        derived.drive = std::pow(std::max(q, 1.0), 1.0 - filterLevel(frequency)) - 1.0;
    else if (kind == filterDestroy)
        derived.drive = 9.0;
    // Dividing by tanh(drive) makes an input at the envelope come out at the envelope; at drive 9
    // the factor is about 1.
    derived.driveNorm = derived.drive > 0.001 ? 1.0 / std::tanh(derived.drive) : 0.0;
    const double holdRate = std::min(frequency, 0.45 * rate);
    // Holds at 0.44 x rate or above refresh every sample instead of stepping a phase.
    derived.holdEverySample = holdRate >= 0.44 * rate;
    derived.holdStep = holdRate / rate;
    // Quantum 2^(1 - q) with q held to 2..16: q 2 gives 0.5, q 16 gives 2^-15.
    derived.quantum = std::exp2(1.0 - std::clamp(q, 2.0, 16.0));
}

void FilterLane::filterFrame(float* frame, double wet) noexcept
{
    const SvfCoefficients& c = derived.svf;
    const double k = c.k;
    const double peak = derived.peak;

    for (int ch = 0; ch < channelCount; ++ch)
    {
        const double x = frame[ch];
        const auto [lp, bp] = svfTick(c, s1[ch], s2[ch], x);
        flushTiny(s1[ch]);
        flushTiny(s2[ch]);
        double filtered = 0.0;
        switch (kind)
        {
        case filterLowPass:
            filtered = lp / peak;
            break;
        case filterHighPass:
            // The SVF's high-pass output: input minus damped band-pass minus low-pass.
            filtered = (x - k * bp - lp) / peak;
            break;
        case filterBandPass:
            filtered = k * bp;
            break;
        default: // notch
            filtered = x - k * bp;
            break;
        }
        // Crossfades dry to filtered by the faded amount, so wet 0 returns the input untouched.
        frame[ch] = static_cast<float>(x + (filtered - x) * wet);
    }
}

void FilterLane::shapeFrame(float* frame, double wet) noexcept
{
    const double drive = derived.drive;
    const double driveNorm = derived.driveNorm;
    bool refresh = true;
    const bool holds = kind == filterCrush || kind == filterDestroy;
    if (holds)
    {
        if (!holdPrimed)
        {
            holdPrimed = true; // the first sample after a clear is always taken
            holdPhase = 0.0;
        }
        else if (!derived.holdEverySample)
        {
            holdPhase += derived.holdStep;
            // "Passes 1" with a tolerance, and a remainder that is only rounding is
            // dropped: a rate that divides the sample rate then holds an exact count.
            refresh = holdPhase >= 1.0 - 1e-9;
            if (refresh)
            {
                holdPhase -= 1.0;
                if (std::abs(holdPhase) < 1e-9)
                    holdPhase = 0.0;
            }
        }
    }
    const double step = derived.quantum;

    for (int ch = 0; ch < channelCount; ++ch)
    {
        const double x = frame[ch];
        float& e = follower[ch];
        // A peak follower: jumps up to the input's magnitude at once, then decays.
        e = std::max(std::abs(frame[ch]), static_cast<float>(e * followerDecay));
        flushTiny(e);

        double y = x;
        // Below 1e-6 of envelope there is no drive, which keeps x / e from dividing by almost
        // nothing.
        if (drive > 0.001 && e > 1e-6f)
            y = std::tanh(std::clamp(x / e, -1.0, 1.0) * drive) * driveNorm * e;
        if (holds)
        {
            if (refresh)
                held[ch] = static_cast<float>(y);
            // The held value is quantised on every sample, including between refreshes.
            y = std::round(held[ch] / step) * step;
        }
        // The shaped sample never exceeds the recent peak, so crushing and drive cannot raise the
        // level.
        y = std::clamp(y, -static_cast<double>(e), static_cast<double>(e));
        frame[ch] = static_cast<float>(x + (y - x) * wet);
    }
}

} // namespace vantrel
