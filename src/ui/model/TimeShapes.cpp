// Read advance and gain of the time modes other than drawn curves (see CurveLag.cpp).
#include "ui/model/TimeShapes.h"

#include "ui/model/Catalog.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::shapes
{
namespace
{

constexpr double kPi = std::numbers::pi;

// The value column of a variant table row; out of range reads as the default row.
template <typename Table> double variantValue(const Table& table, int variant, int defaultVariant) noexcept
{
    // An index outside the table reads the default row, so the default must itself be a row of
    // every table passed in.
    const auto index = variant >= 0 && variant < static_cast<int>(table.size()) ? variant : defaultVariant;
    return table[static_cast<std::size_t>(index)].value;
}

} // namespace

double smoothstep(double x) noexcept
{
    const double y = std::clamp(x, 0.0, 1.0);
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends.
    return y * y * (3.0 - 2.0 * y);
}

double speedGain(double speed) noexcept
{
    // A speed of 0.09 gives x = 0.5 and a gain of 0.5.
    return smoothstep((speed - 0.03) / 0.12);
}

double repeatSliceBeats(int variant) noexcept
{
    return variantValue(catalog::repeatVariants(), variant, 4);
}

double reverseSpeed(int variant) noexcept
{
    return variantValue(catalog::reverseVariants(), variant, 0);
}

double scratchPeriodBeats(int variant) noexcept
{
    return variantValue(catalog::scratchVariants(), variant, 2);
}

double stopStartPower(int variant) noexcept
{
    const double w = variantValue(catalog::stopStartVariants(), variant, 1);
    // w is clamped to -1..1, so p lies in 0.25..4; w = 0 gives p = 1.
    return std::pow(2.0, 2.0 * std::clamp(w, -1.0, 1.0));
}

double blockSpeed(const Block& block) noexcept
{
    // The typed speed is stored in thousandths and wins over the variant: 1500 reads as 1.5.
    if (block.speed != 0)
        return block.speed / 1000.0;
    return variantValue(catalog::speedVariants(), block.variant, 0);
}

bool blockKeepsPitch(const Block& block) noexcept
{
    constexpr int keepVariant = 1;
    return block.keep != 0 || block.variant == keepVariant;
}

long long repeatSliceSamples(int variant, double samplesPerBeat) noexcept
{
    // For example, a quarter beat at 24000 samples per beat gives 6000 samples; anything shorter
    // than 32 is raised to 32.
    return std::max(32LL, std::llround(repeatSliceBeats(variant) * samplesPerBeat));
}

namespace
{

// Distance read after t samples before the landing offset is applied.
double speedDistance(const TapePlan& plan, double t) noexcept
{
    double glide = 0.0;
    if (plan.glideLength > 0.0)
    {
        const double gl = plan.glideLength;
        // The integral of the raised-cosine weight 0.5 cos(pi t / gl) + 0.5, which falls from 1 to
        // 0 across the glide, stays at 0.5 gl once the glide is over; speedAt is this distance's
        // derivative.
        glide = t < gl ? 0.5 * t + std::sin(kPi * t / gl) * gl / (2.0 * kPi) : 0.5 * gl;
    }
    return plan.speed * t + (plan.glideStart - plan.speed) * glide;
}

} // namespace

TapePlan planSpeed(double speed, bool keepPitch, double glideStart, double remaining,
                   double samplesPerBeat) noexcept
{
    TapePlan plan;
    plan.speed = speed;
    plan.glideStart = glideStart;
    if (!keepPitch)
        plan.glideLength = std::clamp(0.5 * remaining / samplesPerBeat, 0.0, 0.25) * samplesPerBeat;
    if (speed > 1.0)
        plan.landing = remaining - speedDistance(plan, remaining);
    return plan;
}

double speedAdvance(const TapePlan& plan, double t) noexcept
{
    // Capping at t keeps the lag at 0 or more; a fast block starts behind by -landing and catches
    // up by its end.
    return std::min(t, plan.landing + speedDistance(plan, t));
}

double speedAt(const TapePlan& plan, double t) noexcept
{
    if (t < plan.glideLength)
        return plan.speed +
               (0.5 * std::cos(kPi * t / plan.glideLength) + 0.5) * (plan.glideStart - plan.speed);
    return plan.speed;
}

// The stop and start curves' integrals, the distance read by progress c, with c^p
// (stop) or c^(1/p) (start) computed once and shared with the gain.
double stopBase(double startProgress, double power) noexcept
{
    const double c = std::clamp(startProgress, 0.0, 1.0);
    // The integral of the speed 1 - c^p from 0 to c, which is c - c^(p+1)/(p+1); the advance
    // subtracts it as base so that it starts at 0 when the block is entered part way.
    return c - std::pow(c, power) * c / (power + 1.0);
}

ReadPoint stopAt(double t, double blockSamples, double startProgress, double power, double base) noexcept
{
    const double c = std::clamp(t / blockSamples + startProgress, 0.0, 1.0);
    // Turntable's power is exactly 1, where pow() gives c itself: skip the library call
    // that the other variants need on every sample.
    const double cp = power == 1.0 ? c : std::pow(c, power);
    ReadPoint point;
    // With p = 1 across a whole block, c = 1 gives 1 - 1/2, so the read covers half the block's
    // samples.
    point.advance = blockSamples * (c - cp * c / (power + 1.0) - base);
    // The gain follows the speed 1 - c^p and drops to 0 once the curve has reached its end.
    point.gain = speedGain(c >= 1.0 ? 0.0 : 1.0 - cp);
    return point;
}

double startBase(double startProgress, double power) noexcept
{
    // With one sample per unit and t = 0, the advance is the integral at startProgress itself.
    return startAt(0.0, 1.0, startProgress, power, 0.0).advance;
}

ReadPoint startAt(double t, double blockSamples, double startProgress, double power, double base) noexcept
{
    const double unclamped = t / blockSamples + startProgress;
    const double c = std::clamp(unclamped, 0.0, 1.0);
    const double v = power == 1.0 ? c : std::pow(c, 1.0 / power);
    const double e = 1.0 / power + 1.0;
    ReadPoint point;
    // The speed c^(1/p) integrates to c^(1/p+1)/(1/p+1), which is v * c / e. Past the end,
    // unclamped - 1 adds distance at speed 1.
    point.advance = blockSamples * (std::max(0.0, unclamped - 1.0) + v * c / e - base);
    point.gain = speedGain(c >= 1.0 ? 1.0 : v);
    return point;
}

double stopAdvance(double t, double blockSamples, double startProgress, double power) noexcept
{
    // Only the advance needs the base; the gain calls pass 0 because gain ignores it.
    return stopAt(t, blockSamples, startProgress, power, stopBase(startProgress, power)).advance;
}

double stopGain(double t, double blockSamples, double startProgress, double power) noexcept
{
    return stopAt(t, blockSamples, startProgress, power, 0.0).gain;
}

double startAdvance(double t, double blockSamples, double startProgress, double power) noexcept
{
    return startAt(t, blockSamples, startProgress, power, startBase(startProgress, power)).advance;
}

double startGain(double t, double blockSamples, double startProgress, double power) noexcept
{
    return startAt(t, blockSamples, startProgress, power, 0.0).gain;
}

double scratchOmega(int variant, double samplesPerBeat) noexcept
{
    // The period is at least 64 samples; omega is 2 pi over it.
    return 2.0 * kPi / std::max(64.0, scratchPeriodBeats(variant) * samplesPerBeat);
}

double scratchAdvance(double omega, double t) noexcept
{
    // The read speed is cos(omega t), which swings between 1 and -1, so the advance oscillates
    // around the block's start.
    return std::sin(omega * t) / omega;
}

double scratchGain(double omega, double t) noexcept
{
    // The gain ramps on |cos(omega t)|, the absolute speed: silent below 0.04 and full from 0.20.
    return smoothstep((std::abs(std::cos(omega * t)) - 0.04) / 0.16);
}

} // namespace vantrel::shapes
