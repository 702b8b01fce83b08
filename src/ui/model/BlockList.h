// A layer's blocks as a sorted list: order, overlap and insertion.
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel
{

/** The sort key of a block: start x 3 + lane. */
int blockKey(const Block& block) noexcept;

/** True when the block overlaps a block of the same lane already in the layer. */
bool overlapsLane(const Pattern& layer, const Block& block) noexcept;

/**
 * Inserts a block in key order, after every block with an equal key. Returns false,
 * adding nothing, when the layer already holds 96 blocks.
 */
bool insertBlock(Pattern& layer, const Block& block) noexcept;

} // namespace vantrel
