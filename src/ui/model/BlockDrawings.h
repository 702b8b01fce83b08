// The shapes the editors draw: a block's glyph and the pattern's time line, as JSON
// texts, from the shape functions the engine plays. [any thread]
#pragma once

#include "ui/model/Pattern.h"

#include <span>
#include <string>
#include <string_view>

namespace vantrel
{

/**
 * n + 1 points [x, v] across a block of the mode and variant `beats` long (x = i / n, n
 * clamped to 2..1024): the gain for `mute`, the filter level for `filter`, for time
 * modes the position the block plays from as a fraction of the block, null where it is
 * silent. A negative Speed variant carries a typed speed and keep pitch. "[]" for an
 * unknown mode.
 */
std::string glyph(std::string_view modeId, int variant, double beats, int n);

/**
 * The same points for the block at `index` of a layer's text (a slot's text: its shown
 * layer), as it plays there: drawn and custom curves, typed speeds and the layer's own
 * curve pool included. "[]" when there is no such block.
 */
std::string blockGlyph(std::string_view text, int index, int n);

/** One point of a block's drawing: x across the block (0..1) and v as `glyph` gives it. */
struct GlyphPoint
{
    double x = 0;
    double v = 0;
    bool silent = false; // the block plays nothing here
};

/**
 * The points of `glyph` and `blockGlyph` for a parsed block lasting `beats` beats in
 * `layer`, one per element of `out` (x = i / (size − 1)); fewer than two are left as they are.
 */
void glyphValues(const Block& block, const Pattern& layer, double beats, std::span<GlyphPoint> out) noexcept;

/**
 * n numbers (n clamped to 1..4096): at (i + 0.5) / n of the pattern, how far behind
 * the input its output plays, in beats, through all of the slot's layers; -1 where the
 * output is silent.
 */
std::string timeline(std::string_view text, int n);

/** The same numbers for a parsed pattern, one per element of `out`. */
void timelineValues(const Pattern& pattern, std::span<double> out) noexcept;

} // namespace vantrel
