// Filter-lane shapes: what a filter block sets the filter to at a point of its run.
//
// One description of every filter shape, shared by the engine (which plays it) and
// the editors (which draw it).
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel::shapes
{

/** Filter kinds, as the filter table's kind column numbers them. */
enum FilterKind : int
{
    filterLowPass = 0,
    filterHighPass = 1,
    filterBandPass = 2,
    filterNotch = 3,
    filterCrush = 4,
    filterDrive = 5,
    filterDestroy = 6
};

/** What a filter block asks for at one moment. */
struct FilterSetting
{
    int kind = filterLowPass;
    double frequency = 20000.0; // cutoff, or the hold rate of crush and destroy, in Hz
    double q = 0.707;           // resonance, bit depth (crush, destroy) or drive ceiling (drive)
    double amount = 1.0;        // share of the filtered sound, 0..1
};

/**
 * The filter variant `variant` (an index of the filter table; beyond the table it
 * plays as "lpdown") at progress x (clamped to 0..1) and `beats` into the block.
 * Sweeps move from the table's "from" to its "to" frequency exponentially across the
 * block; wobbles swing between them on a raised cosine of their period. Amount 1.
 */
FilterSetting filterShapeAt(int variant, double progress, double beats) noexcept;

/**
 * A drawn filter curve at progress x and `beats` into its block: kind and q from the
 * curve's tone (none or out of range plays as "lpdown"), frequency 20 x 1000^level
 * with the curve's level (an empty curve gives 20 kHz). Amount 1.
 */
FilterSetting drawnFilterAt(const Curve& curve, double progress, double beats) noexcept;

/**
 * Any filter-lane block of `layer` ("filter" or "filterdrawn") at progress x and
 * `beats` into it, with the amount taken from the block's wet percentage.
 */
FilterSetting filterBlockAt(const Block& block, const Pattern& layer, double progress, double beats) noexcept;

/** Where a frequency lies on the 20 Hz .. 20 kHz log scale, 0..1 (a drawn filter level). */
double filterLevel(double frequency) noexcept;

} // namespace vantrel::shapes
