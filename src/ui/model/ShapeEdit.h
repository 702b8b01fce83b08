// A block's shape as the editors open it for editing point by point, and the shape
// written back into the pattern. [any thread]
#pragma once

#include <string>
#include <string_view>

namespace vantrel
{

/**
 * The editable shape of block `index` of the first layer, as JSON
 * {"start","end","lane","mode","curve"}: the curve a curve block plays; a volume,
 * filter or time preset sampled as a curve (`drawnFrom`, `filterDrawnFrom`,
 * `customFrom`); for a level block, the whole run of level blocks touching it as steps.
 * "mode" is the curve mode the shape becomes when edited. "{}" when there is no such
 * block or it has no shape to edit.
 */
std::string shapeOf(std::string_view text, int index);

/**
 * Writes an edited shape over [start, end) of its lane: the block starting there (and,
 * for a run of levels, the run) becomes one hand-drawn block playing the curve, keeping
 * its Plays, Wet and Refresh. A volume shape left flat at one of the levels turns back
 * into that plain level block. Unchanged when no block of the lane starts at `start`
 * or the curve text is invalid.
 */
std::string setShape(std::string_view text, int start, int end, int lane, std::string_view curveText);

} // namespace vantrel
