// Editing a curve point by point, as the editors' shape editing does: curve text in,
// canonical curve text out. Each takes the id of the mode of the block the curve
// belongs to where the values' range depends on it: a `custom` lag reaches 384, a
// `drawn` gain and a `filterdrawn` level stop at 192 (full). An invalid curve text
// gives ""; an edit that cannot apply gives the curve unchanged. [any thread]
#pragma once

#include <string>
#include <string_view>

namespace vantrel
{

/**
 * Moves the points listed in `indexes` (comma-separated, in any order) together by dt
 * and dlag. The move is cut short as a whole so the chosen points keep their shape:
 * t stays within 0..192 and never passes a point that stays (meeting one makes a
 * jump, never three points at one t); values stay within the mode's range.
 */
std::string movePoints(std::string_view curveText, std::string_view modeId, std::string_view indexes, int dt,
                       int dlag);

/**
 * Adds a point at t and value (clamped). Where it lands on a bent line, both halves
 * keep the bend's share of their run. Refused at a t that already holds a jump, and
 * when the curve has its most points.
 */
std::string addPoint(std::string_view curveText, std::string_view modeId, int t, int value);

/** Deletes the listed points; refused when none would be left. */
std::string deletePoints(std::string_view curveText, std::string_view indexes);

/** Sets the bend (clamped to -100..100) of the line starting at point `index`. */
std::string bendLine(std::string_view curveText, int index, int bend);

/**
 * Sets the value over [t0, t1) (0..192) to one level: the span becomes a flat run with
 * jumps at its ends where the curve was elsewhere, the lines cut at t0 and t1 keeping
 * the shape they had. Drawing a time block's lag as steps is a chain of these.
 */
std::string setSpan(std::string_view curveText, std::string_view modeId, int t0, int t1, int value);

/**
 * One of the settings the curve text carries: "cycle" (0 or 1..384 in 1/48 beat),
 * "fine" (0, or the lag's range in half-milliseconds, 1..200) and "glide" (0..16
 * sixteenths), the last two on `custom` curves only. Unknown options change nothing.
 */
std::string setCurveOption(std::string_view curveText, std::string_view modeId, std::string_view option,
                           int value);

/**
 * Writes a cycled curve's repeats out as one shape across a block `ticks` long in a
 * pattern of the given length: each repeat in its place, the last one cut at the
 * block's end, a `custom` lag counted in block lengths grown by the repeats before
 * it (as it plays). "" when that needs more points than a curve holds or a lag beyond
 * the largest; a curve without a cycle is returned unchanged.
 */
std::string bakeRepeats(std::string_view curveText, std::string_view modeId, int ticks,
                        std::string_view lengthText);

/**
 * A curve as the editors draw it, as JSON: {"points": [[t, value, bend], ...], "cycle",
 * "fine", "glide", "values"}, where "values" are the curve's values (to 0.01) at n + 1 evenly
 * spaced t from 0 to 192 (n clamped to 1..1024), bent lines and jumps as it plays. "{}" for an
 * invalid text.
 */
std::string curveJson(std::string_view curveText, int n);

} // namespace vantrel
