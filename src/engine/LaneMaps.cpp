/*
 * Keeps tick maps of at most two passes for a pattern held by address, so it must outlive its use;
 * forPass returns a cached pass or builds one.
 */
#include "engine/LaneMaps.h"

#include "engine/Chance.h"

#include <algorithm>

namespace vantrel
{

void LaneMaps::setPattern(const Pattern& newPattern) noexcept
{
    pattern = &newPattern;
    valid = {false, false};
}

const LaneMaps::PassMaps& LaneMaps::forPass(std::int64_t pass) noexcept
{
    for (int i = 0; i < 2; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        if (valid[k] && cachedPass[k] == pass)
        {
            lastUsed = i;
            return cache[k];
        }
    }
    // Replace the entry that was not used last: playing on from one pass into the
    // next keeps both in the cache.
    const int slot = valid[0] ? (valid[1] ? 1 - lastUsed : 1) : 0;
    const auto k = static_cast<std::size_t>(slot);
    build(cache[k], pass);
    cachedPass[k] = pass;
    valid[k] = true;
    lastUsed = slot;
    return cache[k];
}

void LaneMaps::build(PassMaps& maps, std::int64_t pass) const noexcept
{
    for (auto& map : maps.lanes)
        map.fill(kNone);
    if (pattern == nullptr)
        return;
    const int count = std::min<int>(pattern->blockCount, kMaxBlocks);
    for (int i = 0; i < count; ++i)
    {
        const Block& block = pattern->blocks[static_cast<std::size_t>(i)];
        // Normal blocks, unknown modes and empty blocks claim no ticks, so those ticks keep kNone.
        if (block.mode == modeNormal || block.mode >= modeCount || block.length == 0)
            continue;
        if (!blockPlaysInPass(block.chance, block.start, block.mode, pass))
            continue;
        auto& map = maps.lanes[static_cast<std::size_t>(laneOf(block.mode))];
        const int end = std::min(block.start + block.length, kTicks);
        // Blocks are laid in index order, so where two blocks of a lane overlap the higher index
        // owns the tick; ticks past kTicks are cut off.
        for (int tick = block.start; tick < end; ++tick)
            map[static_cast<std::size_t>(tick)] = static_cast<std::uint8_t>(i);
    }
}

} // namespace vantrel
