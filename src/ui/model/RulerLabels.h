// The labels over the grid's beat lines, the same in both editors.
#pragma once

#include <string>

namespace vantrel
{

/**
 * The label over step `step` (of kSteps) of a pattern `beats` long: the beat alone in a
 * bar or less ("1", "1+", "2", "2+" for half a bar), bar and beat when the pattern is
 * longer ("1.1", "1.3", "2.1", "2.3" for two bars; "1.1", "2.1", "3.1", "4.1" for four).
 */
std::string beatLabel(double beats, int step);

} // namespace vantrel
