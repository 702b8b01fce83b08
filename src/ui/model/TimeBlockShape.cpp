/*
 * Turns a time-lane block into what the editors draw: how far behind the input it reads and how
 * loud it is at a point of its run. presetBlock builds a drawable block whose variant is in range
 * for its mode or that carries a typed speed. timeBlockAt converts progress x into samples t of a
 * block of beats times kDrawSamplesPerBeat samples. It hands t to the mode's shape function from
 * TimeShapes and turns the returned advance into lag = (t - advance) / length.
 */
#include "ui/model/TimeBlockShape.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurvePool.h"
#include "ui/model/SpeedBlock.h"
#include "ui/model/TimeShapes.h"

#include <algorithm>
#include <cmath>

namespace vantrel::shapes
{

Block presetBlock(int mode, int variant) noexcept
{
    Block block;
    block.mode = static_cast<std::uint8_t>(mode);
    const int count = catalog::variantCount(mode);
    // A negative Speed variant packs a typed speed: packed = -variant - 1, keep pitch in its low
    // bit, thousandths above it; for example, -2001 gives packed 2000, keep 0 and speed 1000
    // (1.0x). The speed is clamped to 50..3000.
    if (mode == modeHalf && variant < 0)
    {
        const long packed = -static_cast<long>(variant) - 1;
        block.keep = static_cast<std::uint8_t>(packed & 1);
        block.speed = static_cast<std::uint16_t>(std::clamp<long>(packed >> 1, 50, 3000));
        block.variant = kSpeedTape;
        normaliseSpeedBlock(block);
        return block;
    }
    // An out-of-range variant falls back to the mode's default variant, or to 0 for a mode with no
    // variants.
    block.variant = static_cast<std::uint8_t>(variant >= 0 && variant < count ? variant
                                              : count > 0 ? catalog::mode(mode).defaultVariant
                                                          : 0);
    if (mode == modeHalf)
        normaliseSpeedBlock(block);
    return block;
}

TimePoint timeBlockAt(const Block& block, const Pattern& layer, double beats, double x,
                      double glideStart) noexcept
{
    constexpr double q = kDrawSamplesPerBeat;
    x = std::clamp(x, 0.0, 1.0);
    // At least one sample, so the divisions by length stay finite when beats is 0 or negative; 2
    // beats give 48000 samples.
    const double length = std::max(1.0, beats * q); // block samples
    const double t = x * length;
    TimePoint point;
    switch (block.mode)
    {
    case modeRepeat:
    {
        const auto slice = static_cast<double>(repeatSliceSamples(block.variant, q));
        // The read restarts at each slice, so the lag is where the current slice began; with
        // 6000-sample slices and t = 15000, the lag is 12000 / length.
        point.lag = (t - std::fmod(t, slice)) / length;
        break;
    }
    case modeHalf:
    {
        // The whole block is the remaining span, planned from glideStart.
        const TapePlan plan = planSpeed(blockSpeed(block), blockKeepsPitch(block), glideStart, length, q);
        point.lag = (t - speedAdvance(plan, t)) / length;
        break;
    }
    case modeReverse:
        point.lag = (t - reverseAdvance(reverseSpeed(block.variant), t)) / length;
        break;
    case modeStop:
    {
        const double p = stopStartPower(block.variant);
        // Drawn as entered at the block's start, so the start progress is 0.
        point.lag = (t - stopAdvance(t, length, 0.0, p)) / length;
        point.gain = stopGain(t, length, 0.0, p);
        break;
    }
    case modeStart:
    {
        const double p = stopStartPower(block.variant);
        point.lag = (t - startAdvance(t, length, 0.0, p)) / length;
        point.gain = startGain(t, length, 0.0, p);
        break;
    }
    case modeScratch:
    {
        const double omega = scratchOmega(block.variant, q);
        point.lag = (t - scratchAdvance(omega, t)) / length;
        point.gain = scratchGain(omega, t);
        break;
    }
    case modeCustom:
    {
        const Curve& curve = blockCurve(layer, block);
        double refresh = 0.0;
        // Only custom curves tagged as Repeat (the tag rhythmBlockCurve writes) take a refresh.
        // block.refresh counts quarter beats, converted to ticks and kept only when it falls
        // strictly inside the block.
        if (block.refresh != 0 && curve.from == modeRepeat + 1)
        {
            // Refresh ticks of the pattern over the block's ticks.
            const double ticksPerBeat = kTicks / layer.beats();
            const double refreshTicks = std::lround(block.refresh * 0.25 * ticksPerBeat);
            if (refreshTicks > 0 && refreshTicks < block.length)
                refresh = refreshTicks / block.length;
        }
        // 24000 samples per beat at 48 kHz is 500 ms per beat.
        const CurveLag lag = customLag(curve, x, beats, q / 48000.0 * 1000.0, refresh);
        point.lag = lag.lag;
        // The same ramp as speedGain, but on the absolute speed, so backwards motion is heard as
        // well.
        point.gain = smoothstep((std::abs(lag.speed) - 0.03) / 0.12);
        break;
    }
    // Other modes keep the default point: lag 0, gain 1.
    default:
        break;
    }
    return point;
}

} // namespace vantrel::shapes
