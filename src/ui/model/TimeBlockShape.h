// What a time-lane block plays at a point of its run, from the same shape functions the
// engine plays with: how far behind the input it reads and how loud.
//
// The editors draw with these, at a nominal tempo and rate (120 BPM at 48 kHz), so
// only the engine's few sample-count limits (a repeat slice of at least 32 samples,
// a scratch period of at least 64) depend on that choice.
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel::shapes
{

/** Samples per beat the drawings assume: 120 BPM at 48 kHz. */
inline constexpr double kDrawSamplesPerBeat = 24000.0;

/** A time block at one point: lag behind the input (fraction of the block) and gain. */
struct TimePoint
{
    double lag = 0;  // fraction of the block; the read position is progress - lag
    double gain = 1; // 0 where the block plays silence
};

/**
 * A time-lane block of `layer` (its curve is read from there) at progress x (0..1) of
 * a run of `beats` beats, entered at its start. `glideStart` is the speed a tape Speed
 * block glides from (1, or the speed of a tape block just before it).
 */
TimePoint timeBlockAt(const Block& block, const Pattern& layer, double beats, double x,
                      double glideStart = 1.0) noexcept;

/**
 * A preset block of the mode for drawing: the variant as the mode's table has it, and
 * for Speed blocks a negative variant -(1 + 2 x thousandths + keep) carrying a typed
 * speed and keep pitch.
 */
Block presetBlock(int mode, int variant) noexcept;

} // namespace vantrel::shapes
