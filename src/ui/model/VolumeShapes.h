// Volume-lane shapes: the gain a volume block asks for at a point of its run.
//
// These pure functions are the one description of every volume shape: the engine
// plays them and the editors draw them, so what is seen and what is heard agree.
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel::shapes
{

/**
 * Gain (0..1) of the volume variant `variant` (an index of the volume table) at
 * progress x through the block (clamped to 0..1) and `beats` beats after the block's
 * start (periods are counted from the block's start, not from the bar). An index
 * beyond the table plays as "silent".
 */
double volumeShapeGain(int variant, double progress, double beats) noexcept;

/**
 * The level (0..1) of a drawn curve at progress x and `beats` into its block: the
 * curve's value over the curve unit, clamped to 0..1. A curve with a cycle repeats
 * every cycle from the block's start. An empty curve gives 1 (full level).
 */
double drawnCurveLevel(const Curve& curve, double progress, double beats) noexcept;

/** Gain of a "drawn" volume block: its curve's level. */
inline double drawnVolumeGain(const Curve& curve, double progress, double beats) noexcept
{
    return drawnCurveLevel(curve, progress, beats);
}

/**
 * Gain of any volume-lane block of `layer` ("mute" or "drawn") at progress x and
 * `beats` into it; 1 for a block of another lane.
 */
double volumeBlockGain(const Block& block, const Pattern& layer, double progress, double beats) noexcept;

} // namespace vantrel::shapes
