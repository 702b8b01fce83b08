// The editing primitives on one layer record, shared by the text operations, dice and vary.
//
// Each works on the fixed-size records in place without touching the heap. A primitive
// that reports false has left the layer as it was.
#pragma once

#include "ui/model/Pattern.h"
#include "ui/model/Snippet.h"

namespace vantrel
{

/** The lane-mask bit of a mode's lane (time 1, volume 2, filter 4). */
inline int laneBit(int mode) noexcept
{
    return 1 << laneOf(mode);
}

/**
 * Adds a block in sort order; a curve block first stores `curve` (already normalised
 * for its mode) in the pool and plays it. False when there is no room for the block
 * or its curve; the block is then not added.
 */
bool addBlock(Pattern& layer, Block block, const Curve& curve) noexcept;

/**
 * Adds the part [start, end) of a block (in the ticks the block's start counts in) that
 * played `curve` over its whole run, placed `shift` ticks earlier: the part keeps every
 * field, and a curve block gets the matching crop.
 */
bool addBlockPart(Pattern& layer, const Block& block, const Curve& curve, int start, int end,
                  int shift = 0) noexcept;

/** The blocks of every lane over [start, end) of a layer, cut to that window, as a snippet. */
void windowSnippet(const Pattern& layer, int start, int end, Snippet& out) noexcept;

/**
 * Replaces every block of the masked lanes that overlaps [start, end) by its parts
 * outside the range. With start == end it cuts those blocks in two at that tick.
 * False, leaving the layer as it was, when the parts need a 97th block or a 49th curve.
 */
bool cutRange(Pattern& layer, int start, int end, int lanes) noexcept;

/**
 * Erases the block's run in its lane, then adds the block over it. False, leaving the
 * layer as it was, when the erase does not fit; when only the block does not fit, the
 * erase stays and the block is left out (then `added` is false).
 */
bool paintBlock(Pattern& layer, const Block& block, const Curve& curve, bool* added = nullptr) noexcept;

/** Takes block `index` out of the layer (its curve stays in the pool until compacted). */
void removeBlock(Pattern& layer, int index) noexcept;

/**
 * Gives the block at `index` a new curve (normalised by the caller), freeing its old
 * curve's pool slot when no other block plays it. False, leaving the layer as it was,
 * when the pool has no room.
 */
bool replaceBlockCurve(Pattern& layer, int index, const Curve& curve) noexcept;

/**
 * The blocks of the masked lanes that start in [start, end), moved left by start; the
 * span is end - start, widened to the furthest block's end. start is clamped to
 * 0..191 and end to start + 1..192.
 */
void liftSnippet(const Pattern& layer, int start, int end, int lanes, Snippet& out) noexcept;

/**
 * Erases the lanes the snippet uses over [at, at + span) and places its blocks from
 * `at` on; blocks past tick 191 are skipped, a block running past 192 is cut there.
 * A block that finds no room is left out. False when `at` is outside 0..191 or the
 * erase does not fit (the layer then stays as it was).
 */
bool stampSnippet(Pattern& layer, const Snippet& snippet, int at) noexcept;

} // namespace vantrel
