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
    const auto index = variant >= 0 && variant < static_cast<int>(table.size()) ? variant : defaultVariant;
    return table[static_cast<std::size_t>(index)].value;
}

// Part of the stop curve's integral: the distance read by progress c.
double stopIntegral(double c, double power) noexcept
{
    return c - std::pow(c, power + 1.0) / (power + 1.0);
}

// The start curve's integral; past the block's end it plays on at speed 1.
double startIntegral(double unclamped, double power) noexcept
{
    const double c = std::clamp(unclamped, 0.0, 1.0);
    const double e = 1.0 / power + 1.0;
    return std::max(0.0, unclamped - 1.0) + std::pow(c, e) / e;
}

} // namespace

double smoothstep(double x) noexcept
{
    const double y = std::clamp(x, 0.0, 1.0);
    return y * y * (3.0 - 2.0 * y);
}

double speedGain(double speed) noexcept
{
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
    return std::pow(2.0, 2.0 * std::clamp(w, -1.0, 1.0));
}

double blockSpeed(const Block& block) noexcept
{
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
    return std::min(t, plan.landing + speedDistance(plan, t));
}

double speedAt(const TapePlan& plan, double t) noexcept
{
    if (t < plan.glideLength)
        return plan.speed +
               (0.5 * std::cos(kPi * t / plan.glideLength) + 0.5) * (plan.glideStart - plan.speed);
    return plan.speed;
}

double stopAdvance(double t, double blockSamples, double startProgress, double power) noexcept
{
    const double c = std::clamp(t / blockSamples + startProgress, 0.0, 1.0);
    const double c0 = std::clamp(startProgress, 0.0, 1.0);
    return blockSamples * (stopIntegral(c, power) - stopIntegral(c0, power));
}

double stopGain(double t, double blockSamples, double startProgress, double power) noexcept
{
    const double c = std::clamp(t / blockSamples + startProgress, 0.0, 1.0);
    const double v = c >= 1.0 ? 0.0 : 1.0 - std::pow(c, power);
    return speedGain(v);
}

double startAdvance(double t, double blockSamples, double startProgress, double power) noexcept
{
    return blockSamples *
           (startIntegral(t / blockSamples + startProgress, power) - startIntegral(startProgress, power));
}

double startGain(double t, double blockSamples, double startProgress, double power) noexcept
{
    const double c = std::clamp(t / blockSamples + startProgress, 0.0, 1.0);
    const double v = c >= 1.0 ? 1.0 : std::pow(c, 1.0 / power);
    return speedGain(v);
}

double scratchOmega(int variant, double samplesPerBeat) noexcept
{
    return 2.0 * kPi / std::max(64.0, scratchPeriodBeats(variant) * samplesPerBeat);
}

double scratchAdvance(double omega, double t) noexcept
{
    return std::sin(omega * t) / omega;
}

double scratchGain(double omega, double t) noexcept
{
    return smoothstep((std::abs(std::cos(omega * t)) - 0.04) / 0.16);
}

} // namespace vantrel::shapes
