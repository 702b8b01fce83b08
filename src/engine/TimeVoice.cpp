/*
 * Plays one block of the time lane sample by sample from the capture buffer. `start` maps the
 * block's mode to a Kind and works out that mode's fixed parameters once: the slice, the speed
 * plan, the curve power, the scratch omega or the custom curve. Each `render` call then finds the
 * read point for the current `elapsed`, reads the capture (directly, through grains or through the
 * custom lag) and applies the gain. It then passes the result through the "Warm" filter, which is
 * driven by the change in lag from sample to sample. `start` or `startIdle` must run before
 * `render`, and each `render` moves `elapsed` on by exactly one sample.
 */
#include "engine/TimeVoice.h"
#include "engine/RaisedCosine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel
{

bool operator==(const Block& a, const Block& b) noexcept
{
    return a.start == b.start && a.length == b.length && a.mode == b.mode && a.variant == b.variant &&
           a.chance == b.chance && a.wet == b.wet && a.speed == b.speed && a.keep == b.keep &&
           a.refresh == b.refresh;
}

bool operator==(const BlockInstance& a, const BlockInstance& b) noexcept
{
    // Any two inactive instances are equal whatever their leftover fields hold, and an active
    // instance never equals an inactive one.
    if (!a.active || !b.active)
        return a.active == b.active;
    return a.pass == b.pass && a.slot == b.slot && a.jumps == b.jumps && a.block == b.block &&
           a.refreshIndex == b.refreshIndex;
}

void TimeVoice::startIdle(std::int64_t start) noexcept
{
    // An idle voice reads the capture at startPos + elapsed, which is the live input itself, so
    // its lag is always 0.
    kind = Kind::idle;
    inst = {};
    startPos = start;
    elapsed = 0;
    keepPitch = false;
    justWrapped = false;
    noLoopCrossfade = true;
    warmPrimed = false;
    fadeLeft = 0;
}

void TimeVoice::start(const VoiceStart& info, const TimeVoice& replaced, const VoiceContext& context) noexcept
{
    const Block& block = info.instance.block;
    inst = info.instance;
    startPos = info.start;
    elapsed = 0;
    startProgress = info.progress;
    // Ticks become beats, then samples: 96 ticks at 48 ticks per beat give 2 beats, which is 44100
    // samples at 22050 samples per beat. The floor of 1 keeps the t / blockSamples division in
    // customLagSamples finite.
    blockBeats = block.length / info.ticksPerBeat;
    blockSamples = std::max(1.0, blockBeats * info.samplesPerBeat);
    keepPitch = false;
    justWrapped = false;
    noLoopCrossfade = true;
    warmPrimed = false;
    fadeLeft = 0;
    const double q = info.samplesPerBeat;

    switch (block.mode)
    {
    case modeRepeat:
        kind = Kind::repeat;
        slice = shapes::repeatSliceSamples(block.variant, q);
        slicePos = 0;
        loopedOnce = false;
        // The voice starts as if it had already played preRoll samples. startPos moves back so
        // that startPos + elapsed still names the live input. With a 5512-sample slice and a
        // preRoll of 12000, slicePos is 976 and loopedOnce is already true.
        if (info.preRoll >= 1)
        {
            startPos -= info.preRoll;
            elapsed = info.preRoll;
            slicePos = info.preRoll % slice;
            loopedOnce = info.preRoll >= slice;
        }
        break;
    case modeHalf:
    {
        keepPitch = shapes::blockKeepsPitch(block);
        kind = keepPitch ? Kind::keepSpeed : Kind::tape;
        // A tape voice that replaces a tape voice continues from the speed its predecessor had
        // reached; any other predecessor starts the glide from speed 1.
        const double glideStart = replaced.kind == Kind::tape
                                      ? shapes::speedAt(replaced.plan, static_cast<double>(replaced.elapsed))
                                      : 1.0;
        // Only the part of the block still ahead is planned, because a block can be entered
        // partway through.
        const double remaining = (1.0 - info.progress) * blockSamples;
        plan = shapes::planSpeed(shapes::blockSpeed(block), keepPitch, glideStart, remaining, q);
        if (keepPitch)
            grains.start(startPos + std::llround(plan.landing), context.grains.hop);
        break;
    }
    case modeReverse:
        kind = Kind::reverse;
        speed = shapes::reverseSpeed(block.variant);
        break;
    case modeStop:
    case modeStart:
        kind = block.mode == modeStop ? Kind::stop : Kind::start;
        power = shapes::stopStartPower(block.variant);
        curveBase = kind == Kind::stop ? shapes::stopBase(info.progress, power)
                                       : shapes::startBase(info.progress, power);
        break;
    case modeScratch:
        kind = Kind::scratch;
        omega = shapes::scratchOmega(block.variant, q);
        if (info.preRoll > 0)
        {
            startPos -= info.preRoll;
            elapsed = info.preRoll;
        }
        break;
    case modeCustom:
    {
        kind = Kind::custom;
        curve = info.curve != nullptr ? *info.curve : Curve{};
        // A refresh counts only when it is shorter than the block: 12 ticks of a 48-tick block
        // give 0.25; anything else gives 0.
        refreshFraction = info.refreshTicks > 0 && info.refreshTicks < block.length
                              ? static_cast<double>(info.refreshTicks) / block.length
                              : 0.0;
        // 22050 samples per beat at 44100 Hz give 500 ms per beat.
        msPerBeat = q / context.sampleRate * 1000.0;
        double slope = 1.0;
        // prevLag is primed at t = 0 so the first renderCustom call sees no jump and starts no
        // fade. The slope sets the starting gain without a slew.
        prevLag = customLagSamples(0.0, context, &slope);
        curveGain = static_cast<float>(shapes::speedGain(std::abs(slope)));
        keepPitch = curve.keep != 0;
        if (keepPitch)
            grains.start(startPos - std::llround(prevLag), context.grains.hop);
        break;
    }
    default:
        kind = Kind::idle;
        break;
    }
}

double TimeVoice::customLagSamples(double t, const VoiceContext& context, double* slope) const noexcept
{
    // The curve is read at the absolute block position (entry progress plus the fraction played).
    // Its lag, a fraction of the block, is scaled to samples and capped 16 samples below maxLag.
    const auto lag =
        shapes::customLag(curve, t / blockSamples + startProgress, blockBeats, msPerBeat, refreshFraction);
    if (slope != nullptr)
        *slope = lag.speed;
    return std::min(static_cast<double>(context.maxLag - 16), lag.lag * blockSamples);
}

shapes::ReadPoint TimeVoice::stopOrStartAt(double t) const noexcept
{
    return kind == Kind::stop ? shapes::stopAt(t, blockSamples, startProgress, power, curveBase)
                              : shapes::startAt(t, blockSamples, startProgress, power, curveBase);
}

double TimeVoice::advanceAt(double t) const noexcept
{
    // Returns how far the read point has moved from startPos after t samples; lagAt subtracts this
    // from t.
    switch (kind)
    {
    case Kind::tape:
        return shapes::speedAdvance(plan, t);
    case Kind::keepSpeed:
        return plan.speed * t + plan.landing;
    case Kind::reverse:
        return shapes::reverseAdvance(speed, t);
    case Kind::stop:
    case Kind::start:
        return stopOrStartAt(t).advance;
    case Kind::scratch:
        return shapes::scratchAdvance(omega, t);
    case Kind::repeat:
        // Truncates t and wraps it into the slice: t = 7000 with a 5512-sample slice reads offset
        // 1488.
        return static_cast<double>(static_cast<std::int64_t>(t) % slice);
    default:
        return t;
    }
}

double TimeVoice::gainAt(double t) const noexcept
{
    switch (kind)
    {
    case Kind::stop:
    case Kind::start:
        return stopOrStartAt(t).gain;
    case Kind::scratch:
        return shapes::scratchGain(omega, t);
    default:
        return 1.0;
    }
}

double TimeVoice::lagAt(double t, const VoiceContext& context) const noexcept
{
    if (kind == Kind::custom)
        return customLagSamples(t, context, nullptr);
    if (kind == Kind::idle)
        return 0.0;
    return t - advanceAt(t);
}

void TimeVoice::render(const VoiceContext& context, float out[2]) noexcept
{
    const CaptureBuffer& capture = *context.capture;
    const auto t = static_cast<double>(elapsed);
    double lagNow = 0.0;
    switch (kind)
    {
    case Kind::idle:
        // Idle reads whole stored samples, with no interpolation or gain.
        out[0] = capture.stored(0, startPos + elapsed);
        out[1] = capture.stored(1, startPos + elapsed);
        break;
    case Kind::repeat:
        // The lag is taken before renderRepeat advances slicePos, so it matches the sample being
        // read.
        lagNow = static_cast<double>(elapsed - slicePos);
        renderRepeat(context, out);
        break;
    case Kind::keepSpeed:
        if (grains.due(elapsed))
        {
            // The k-th grain's nominal source position follows the planned speed: startPos + k ×
            // hop × speed + landing.
            const double k = static_cast<double>(grains.count() + 1);
            const auto nominal = startPos + std::llround(k * context.grains.hop * plan.speed + plan.landing);
            grains.spawn(capture, context.grains, nominal, startPos + elapsed, elapsed);
        }
        grains.render(capture, context.grains, elapsed, out);
        lagNow = lagAt(t, context);
        break;
    case Kind::custom:
        renderCustom(context, out, lagNow);
        break;
    default:
    {
        const bool curved = kind == Kind::stop || kind == Kind::start;
        const shapes::ReadPoint at = curved ? stopOrStartAt(t) : shapes::ReadPoint{advanceAt(t), gainAt(t)};
        const double advance = at.advance;
        const double gain = at.gain;
        lagNow = t - advance;
        // A zero or negative gain skips the capture read and writes silence.
        if (gain > 0.0)
        {
            capture.read(static_cast<double>(startPos) + advance, context.resample, out);
            out[0] = static_cast<float>(out[0] * gain);
            out[1] = static_cast<float>(out[1] * gain);
        }
        else
            out[0] = out[1] = 0.0f;
        break;
    }
    }
    // Warm needs lagNow from the branch above, so it runs only after every mode has set it.
    if (context.resample == Resample::warm && kind != Kind::idle && !keepPitch)
        applyWarm(context, out, lagNow);
    // elapsed moves last, so every computation above uses this sample's t.
    ++elapsed;
}

void TimeVoice::renderRepeat(const VoiceContext& context, float out[2]) noexcept
{
    const CaptureBuffer& capture = *context.capture;
    const std::int64_t at = startPos + slicePos;
    out[0] = capture.stored(0, at);
    out[1] = capture.stored(1, at);
    // The loop cross-fade is used only after the first wrap and only on voices that
    // setLoopCrossfade(true) enabled.
    if (loopedOnce && !noLoopCrossfade)
    {
        // An outgoing voice has no dip to hide its loop: cross-fade from the audio past
        // the slice's end into the slice's start instead.
        const std::int64_t fadeLength = std::min<std::int64_t>(slice / 2, context.dipLen);
        if (slicePos < fadeLength)
        {
            // The continuation past the slice's end (at + slice) is blended toward the slice start
            // as slicePos moves through the fade.
            const double w = raisedCosine(static_cast<double>(slicePos) / static_cast<double>(fadeLength));
            for (int ch = 0; ch < 2; ++ch)
            {
                const float cont = capture.stored(ch, at + slice);
                out[ch] = static_cast<float>(cont + (out[ch] - cont) * w);
            }
        }
    }
    // justWrapped holds only for the sample on which the wrap happened.
    justWrapped = false;
    if (++slicePos >= slice)
    {
        slicePos = 0;
        loopedOnce = true;
        justWrapped = true;
    }
}

void TimeVoice::renderCustom(const VoiceContext& context, float out[2], double& lagNow) noexcept
{
    const CaptureBuffer& capture = *context.capture;
    double slope = 1.0;
    const double lag = customLagSamples(static_cast<double>(elapsed), context, &slope);
    // A lag jump of more than 16 samples, such as a curve step or a refresh, starts a dipLen-long
    // fade from the old read position to the new one.
    if (std::abs(lag - prevLag) > 16.0)
    {
        fadeFromLag = prevLag;
        fadeLeft = context.dipLen;
    }
    prevLag = lag;
    lagNow = lag;

    const auto target = static_cast<float>(shapes::speedGain(std::abs(slope)));
    // The gain moves toward the slope's gain by at most gainStep per sample, so abrupt speed
    // changes do not click.
    curveGain += std::clamp(target - curveGain, -context.gainStep, context.gainStep);

    const std::int64_t live = startPos + elapsed;
    if (keepPitch)
    {
        if (grains.due(elapsed))
            grains.spawn(capture, context.grains, live - std::llround(lag), live, elapsed);
        grains.render(capture, context.grains, elapsed, out);
    }
    else if (curveGain > 0.0f)
    {
        capture.read(static_cast<double>(live) - lag, context.resample, out);
        if (fadeLeft > 0)
        {
            float from[2];
            capture.read(static_cast<double>(live) - fadeFromLag, context.resample, from);
            const double w = raisedCosine(1.0 - static_cast<double>(fadeLeft) / context.dipLen);
            for (int ch = 0; ch < 2; ++ch)
                out[ch] = static_cast<float>(from[ch] + (out[ch] - from[ch]) * w);
        }
    }
    else
        out[0] = out[1] = 0.0f;
    // The fade counts down on the grain and silent paths too, so it always ends dipLen samples
    // after it began.
    if (fadeLeft > 0)
        --fadeLeft;
    out[0] *= curveGain;
    out[1] *= curveGain;
}

void TimeVoice::applyWarm(const VoiceContext& context, float out[2], double lagNow) noexcept
{
    const double rate = context.sampleRate;
    // On the first warmed sample there is no stored lag yet, so the lag one sample earlier is
    // computed from the mode.
    const double before = warmPrimed ? warmPrevLag : lagAt(static_cast<double>(elapsed) - 1.0, context);
    warmPrevLag = lagNow;
    // d is the magnitude of the read speed, capped at 1: a lag that grows 0.5 per sample gives d =
    // 0.5. Reverse at full speed gives 1.
    const double d = std::min(1.0, std::abs(before - lagNow + 1.0));
    // At d = 0.5 the cutoff is 12000 × 0.354, about 4243 Hz, and the amount is 1. At d = 1 the
    // cutoff is capped at 0.45 × rate and the amount is 0, so normal speed passes unchanged.
    const double cutoff = std::clamp(12000.0 * std::pow(d, 1.5), 120.0, 0.45 * rate);
    const double coefficient = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate);
    const double amount = std::clamp(2.0 * (1.0 - d), 0.0, 1.0);
    // Both filter stages are seeded with this sample so the filter starts without a transient.
    if (!warmPrimed)
    {
        warmCoefficient = coefficient;
        warmAmount = amount;
        for (int ch = 0; ch < 2; ++ch)
            warmState[ch][0] = warmState[ch][1] = out[ch];
        warmPrimed = true;
    }
    else
    {
        // Later samples glide the coefficient and amount toward their targets instead of jumping.
        warmCoefficient += (coefficient - warmCoefficient) * context.warmGlide;
        warmAmount += (amount - warmAmount) * context.warmGlide;
    }
    const auto h = static_cast<float>(warmCoefficient);
    for (int ch = 0; ch < 2; ++ch)
    {
        float* s = warmState[ch];
        // Two one-pole low-passes in series; the output is then blended from dry toward the
        // filtered signal by warmAmount.
        s[0] += h * (out[ch] - s[0]);
        s[1] += h * (s[0] - s[1]);
        out[ch] = static_cast<float>(out[ch] + (s[1] - out[ch]) * warmAmount);
    }
}

} // namespace vantrel
