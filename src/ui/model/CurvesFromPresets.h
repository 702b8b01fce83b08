// Editable curves made from preset blocks and from freehand drawings.
//
// The preset curves sample the very functions the engine plays (the lag of the time
// modes, the gain of the volume shapes, the level of the filter shapes), so a block
// turned into a curve keeps sounding as it did, within the fit's tolerance. Each answers
// an empty text where it has nothing to give. [any thread]
#pragma once

#include <string>
#include <string_view>

namespace vantrel
{

/** A block's length in beats: ticks (clamped to 1..192) of a pattern of the given length ("1bar" when
 * unreadable). */
double blockBeats(int ticks, std::string_view lengthText);

/**
 * A time block of the mode and variant, `ticks` long (1..192) in a pattern of the
 * given length ("1bar" when unreadable), as a custom curve playing as that mode. Repeats
 * and scratches shorter than the block give one period with a cycle. Empty for unknown
 * modes, `mute`, `custom`, `filter`, `drawn` and `filterdrawn`; flat for `normal`.
 */
std::string customFrom(std::string_view modeId, int variant, int ticks, std::string_view lengthText);

/** The same lag sampled over the whole block, without a cycle; empty for `normal` too. */
std::string curveFrom(std::string_view modeId, int variant, int ticks, std::string_view lengthText);

/** A volume variant's gain as a `drawn` curve remembering the variant as its shape. */
std::string drawnFrom(int variant, int ticks, std::string_view lengthText);

/** A filter variant's level as a `filterdrawn` curve with the variant as its tone. */
std::string filterDrawnFrom(int variant, int ticks, std::string_view lengthText);

/**
 * The curve a freehand drag leaves: comma-separated values (0..192, at most 3072, one
 * per t across the span) fitted with lines that may bend, at most `most` points (2..96),
 * with the cycle (0..384) appended when non-zero. Empty for fewer than two values.
 */
std::string fitDrawn(std::string_view samples, int cycle, int most);

} // namespace vantrel
