/*
 * Gives the gain of a volume-lane block. A mute block uses a row of the catalog's volume table,
 * whose kind column picks a formula and whose a and b columns supply its period, level or duty. A
 * drawn block uses its curve, read from the layer through lagAt. Shapes that span the block use
 * the progress x; periodic ones use the beats counted from the block's start.
 */
#include "ui/model/VolumeShapes.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurveMath.h"
#include "ui/model/CurvePool.h"
#include "ui/model/TimeShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::shapes
{
namespace
{

// The formulas the volume table's kind column selects.
enum VolumeKind : int
{
    kindLevel = 0,
    kindFadeOut = 1,
    kindFadeIn = 2,
    kindSwell = 3,
    kindPump = 4,
    kindGate = 5,
    kindGateFadeOut = 6,
    kindGateFadeIn = 7,
    kindGlidingGate = 8,
    kindSteps = 9,
    kindSwing = 10,
    kindSaw = 11,
    kindRamp = 12,
    kindTremolo = 13
};

/** Phase (0..1) within a period of `period` beats, counted from the block's start. */
double phaseIn(double beats, double period) noexcept
{
    // Written as a negation so that a zero, negative or NaN period all give phase 0.
    if (!(period > 0.0))
        return 0.0;
    return std::fmod(beats, period) / period;
}

double gate(double beats, double period, double duty) noexcept
{
    // Open for the first duty fraction of each period: a period of 0.5 with duty 0.25 is open for
    // the first 0.125 beats.
    return phaseIn(beats, period) < duty ? 1.0 : 0.0;
}

double steps(std::string_view pattern, double beats) noexcept
{
    // One pattern character per quarter beat, 16 over each 4 beats; 2.3 beats gives step 9.
    const double step = std::trunc(std::fmod(beats, 4.0) * 4.0);
    const auto index = static_cast<std::size_t>(std::min(15.0, std::max(0.0, step)));
    return index < pattern.size() && pattern[index] == 'x' ? 1.0 : 0.0;
}

} // namespace

double volumeShapeGain(int variant, double progress, double beats) noexcept
{
    const auto table = catalog::volumeVariants();
    if (variant < 0 || static_cast<std::size_t>(variant) >= table.size())
        return 0.0; // "silent"
    const auto& row = table[static_cast<std::size_t>(variant)];
    const double x = std::clamp(progress, 0.0, 1.0);
    // Negative beats count as the block's start.
    const double b = std::max(0.0, beats);

    switch (row.kind)
    {
    case kindLevel:
        return row.b;
    case kindFadeOut:
        // Quadratic fade: x = 0.5 gives 0.25.
        return (1.0 - x) * (1.0 - x);
    case kindFadeIn:
        return x * x;
    case kindSwell:
    {
        const double s = std::sin(std::numbers::pi * x);
        return s * s;
    }
    case kindPump:
        // Rises over the first 70% of each period, then holds full: a phase of 0.35 gives
        // smoothstep(0.5) = 0.5.
        return smoothstep(std::min(1.0, phaseIn(b, row.a) / 0.7));
    case kindGate:
        return gate(b, row.a, row.b);
    case kindGateFadeOut:
        return gate(b, row.a, row.b) * (1.0 - x) * (1.0 - x);
    case kindGateFadeIn:
        return gate(b, row.a, row.b) * x * x;
    case kindGlidingGate:
    {
        // The cycles per beat move from a toward b as x grows, times the beats elapsed; the gate
        // is open in the first half of each cycle.
        const double cycles = b * (row.a + (row.b - row.a) * x * 0.5);
        return cycles - std::floor(cycles) < 0.5 ? 1.0 : 0.0;
    }
    case kindSteps:
        return steps(row.steps, b);
    case kindSwing:
    {
        const double f = phaseIn(b, row.a);
        return (f < 0.58 || (f >= 0.667 && f < 0.92)) ? 1.0 : 0.0;
    }
    case kindSaw:
        return 1.0 - phaseIn(b, row.a);
    case kindRamp:
        return phaseIn(b, row.a);
    case kindTremolo:
        // Full at each period's start, 0 at its middle.
        return 0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * phaseIn(b, row.a));
    default:
        return 0.0;
    }
}

double drawnCurveLevel(const Curve& curve, double progress, double beats) noexcept
{
    // An empty curve means no shaping.
    if (curve.pointCount == 0)
        return 1.0;
    double x = std::clamp(progress, 0.0, 1.0);
    if (curve.cycle > 0)
    {
        // A cycling curve repeats every cycle from the block's start.
        const double cycleBeats = static_cast<double>(curve.cycle) / kCurveCycleUnit;
        // A cycling curve ignores progress and takes its position from the beats into the current
        // cycle.
        x = std::fmod(std::max(0.0, beats), cycleBeats) / cycleBeats;
    }
    return std::clamp(lagAt(curve, x * kCurveUnit) / kCurveUnit, 0.0, 1.0);
}

double volumeBlockGain(const Block& block, const Pattern& layer, double progress, double beats) noexcept
{
    // Mute and drawn are the volume modes; any other block is left at gain 1.
    if (block.mode == modeMute)
        return volumeShapeGain(block.variant, progress, beats);
    if (block.mode == modeDrawn)
        return drawnVolumeGain(blockCurve(layer, block), progress, beats);
    return 1.0;
}

} // namespace vantrel::shapes
