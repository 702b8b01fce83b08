// The editing operations both editors use: pure functions from pattern text to pattern
// text. Each reads its input (an invalid text reads as "1bar|"), changes the first
// layer and returns the canonical text, further layers unchanged. An operation that
// cannot apply returns the pattern unchanged; none throws. Positions are ticks
// (0..192); lane masks use bit 1 << lane (time 1, volume 2, filter 4).
//
// All of them are pure and keep no state: [any thread].
#pragma once

#include "ui/model/Pattern.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel
{

/** Cuts [start, end) out of the blocks of the masked lanes; parts keep their fields. */
std::string erase(std::string_view text, int start, int end, int lanes);

/**
 * Draws a block of the mode over [start, end), cutting into its lane first. `normal`
 * only erases the time lane. A variant outside the mode's table reads as its default;
 * for curve modes the variant is a curve slot (an empty curve when none is in use).
 */
std::string paint(std::string_view text, int start, int end, std::string_view modeId, int variant);

/** Draws a custom block playing the given curve text over [start, end). */
std::string paintCustom(std::string_view text, int start, int end, std::string_view curveText);

/** Cuts every block of the masked lanes that runs across `tick` (1..191) in two. */
std::string slice(std::string_view text, int tick, int lanes);

/** Moves and resizes block `index` to [start, end), cutting into its lane. */
std::string resize(std::string_view text, int index, int start, int end);

/** The blocks of the masked lanes starting in [start, end) as a snippet text. */
std::string lift(std::string_view text, int start, int end, int lanes);

/** Places a snippet's blocks from tick `at` on, over whatever its lanes held there. */
std::string stamp(std::string_view text, std::string_view snippetText, int at);

/** Gives the first layer a new length (a layer length or a typed one: "3 bars", "7 beats"). */
std::string setLength(std::string_view text, std::string_view lengthText);

// The same three on a parsed first layer, in place and without touching the heap, for
// the editors' drags. Each answers whether it applied; one that answers false may have
// left the layer half changed, so the caller starts again from its own copy.
bool eraseInLayer(Pattern& layer, int start, int end, int lanes) noexcept;
bool paintInLayer(Pattern& layer, int start, int end, int mode, int variant) noexcept;
bool resizeInLayer(Pattern& layer, int index, int start, int end) noexcept;

std::string setVariant(std::string_view text, int index, int variant);
std::string setChance(std::string_view text, int index, std::int32_t chance);
std::string setWet(std::string_view text, int index, int wet);
std::string setRefresh(std::string_view text, int index, int sixteenths);
std::string setSpeed(std::string_view text, int index, double speed, bool keep);
std::string setCurve(std::string_view text, int index, std::string_view curveText);

/**
 * Turns block `index` into its hand-drawn form playing the curve text (a volume block
 * becomes `drawn`, a filter block `filterdrawn`, a time block `custom`), remembering
 * the shape, tone, from and keep pitch it had unless the curve text sets them.
 */
std::string setDrawn(std::string_view text, int index, std::string_view curveText);

} // namespace vantrel
