/*
 * Keeps a layer's blocks sorted by start, then by lane. overlapsLane tests a new block against the
 * blocks already in its lane, and insertBlock shifts later blocks up to place a new one at its
 * key; callers run the overlap check themselves first.
 */
#include "ui/model/BlockList.h"

#include <cstddef>

namespace vantrel
{

int blockKey(const Block& block) noexcept
{
    // Start outranks lane only while lanes stay below 3: start 4 in lane 2 gives 14, and start 5
    // in lane 0 gives 15.
    return block.start * 3 + laneOf(block.mode);
}

bool overlapsLane(const Pattern& layer, const Block& block) noexcept
{
    const int lane = laneOf(block.mode);
    const int start = block.start;
    const int end = start + block.length;
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& other = layer.blocks[static_cast<std::size_t>(i)];
        // The ranges are half-open, so a block that ends exactly where another starts does not
        // overlap it.
        if (laneOf(other.mode) == lane && other.start < end && start < other.start + other.length)
            return true;
    }
    return false;
}

bool insertBlock(Pattern& layer, const Block& block) noexcept
{
    if (layer.blockCount >= kMaxBlocks)
        return false;
    const int key = blockKey(block);
    int at = layer.blockCount;
    // The strict ">" stops shifting at equal keys, so the new block lands after blocks that have
    // the same key.
    while (at > 0 && blockKey(layer.blocks[static_cast<std::size_t>(at - 1)]) > key)
    {
        layer.blocks[static_cast<std::size_t>(at)] = layer.blocks[static_cast<std::size_t>(at - 1)];
        --at;
    }
    layer.blocks[static_cast<std::size_t>(at)] = block;
    ++layer.blockCount;
    return true;
}

} // namespace vantrel
