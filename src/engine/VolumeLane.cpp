#include "engine/VolumeLane.h"
#include "engine/RaisedCosine.h"

#include "ui/model/VolumeShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel
{

void VolumeLane::prepare(double sampleRate) noexcept
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    slewStep = static_cast<float>(1.0 / (0.002 * rate));
    reset();
}

void VolumeLane::reset() noexcept
{
    voice.active = false;
    voice.gain = 1.0f;
    outgoing = voice;
    fadeLeft = 0;
}

void VolumeLane::setCrossfadeLength(int samples) noexcept
{
    fadeLength = std::max(1, samples);
    fadeLeft = std::min(fadeLeft, fadeLength);
}

double VolumeLane::Voice::target() const noexcept
{
    if (!active)
        return 1.0;
    const double progress = elapsed / samples + startProgress;
    const double b = progress * beats;
    return drawn ? shapes::drawnVolumeGain(curve, progress, b) : shapes::volumeShapeGain(shape, progress, b);
}

void VolumeLane::retire(bool crossfade) noexcept
{
    if (crossfade)
    {
        // A change inside a crossfade (two block changes closer than its length, as
        // at a transport start right after a block at the pattern's end) hands on the
        // gain last heard, which then slews toward the outgoing shape: dropping the
        // fade in progress would jump the gain (from 1 to a shut gate's 0, a click).
        const bool fading = fadeLeft > 0;
        outgoing = voice;
        if (fading)
            outgoing.gain = heard;
        fadeLeft = fadeLength;
    }
    else
    {
        fadeLeft = 0;
    }
}

void VolumeLane::start(const Block& block, const Curve& curve, double startProgress, double blockBeats,
                       double blockSamples, bool crossfade) noexcept
{
    retire(crossfade);
    voice.active = true;
    voice.drawn = block.mode == modeDrawn;
    voice.shape = block.variant;
    if (voice.drawn)
        voice.curve = curve;
    voice.startProgress = startProgress;
    voice.beats = blockBeats;
    voice.samples = std::max(1.0, blockSamples);
    voice.elapsed = 0.0;
    voice.gain = static_cast<float>(voice.target());
}

void VolumeLane::startNone(bool crossfade) noexcept
{
    retire(crossfade);
    voice.active = false;
    voice.elapsed = 0.0;
    voice.gain = 1.0f;
}

void VolumeLane::advance(Voice& v) const noexcept
{
    const auto target = static_cast<float>(v.target());
    if (!std::isnan(target)) // a NaN target (never expected) holds the gain instead of spreading
        v.gain = std::clamp(target, v.gain - slewStep, v.gain + slewStep);
    v.elapsed += 1.0;
}

VolumeGains VolumeLane::nextShaped() noexcept
{
    VolumeGains gains;
    advance(voice);
    gains.current = voice.gain;
    if (fadeLeft > 0)
    {
        advance(outgoing);
        const double r = static_cast<double>(fadeLeft) / fadeLength;
        gains.outgoing = outgoing.gain;
        gains.weight = static_cast<float>(raisedCosine(1.0 - r));
        gains.mixed = gains.outgoing + (gains.current - gains.outgoing) * gains.weight;
        heard = gains.mixed;
        --fadeLeft;
    }
    else
    {
        gains.outgoing = gains.current;
        gains.weight = 1.0f;
        gains.mixed = gains.current;
    }
    return gains;
}

} // namespace vantrel
