// Which block sounds at each tick of a pattern, per lane and per pass: the pattern's
// blocks laid out on 192 ticks with the chance rule applied for one pass. The maps
// of the current and the next pass are kept, so looking over a pattern boundary
// costs nothing.
#pragma once

#include "ui/model/Pattern.h"

#include <array>
#include <cstdint>

namespace vantrel
{

class LaneMaps
{
public:
    static constexpr std::uint8_t kNone = 255;
    using Map = std::array<std::uint8_t, kTicks>;

    struct PassMaps
    {
        std::array<Map, 3> lanes; // time, volume, filter: block index per tick, or kNone
    };

    /** Forgets every cached pass; the next request rebuilds from this pattern. [audio thread] */
    void setPattern(const Pattern& pattern) noexcept;

    /** The maps of a pass, built on demand. [audio thread] */
    const PassMaps& forPass(std::int64_t pass) noexcept;

    /** Block index of a lane at a tick of a pass. [audio thread] */
    std::uint8_t at(int lane, std::int64_t pass, int tick) noexcept
    {
        return forPass(pass).lanes[static_cast<std::size_t>(lane)][static_cast<std::size_t>(tick)];
    }

private:
    void build(PassMaps& maps, std::int64_t pass) const noexcept;

    const Pattern* pattern = nullptr;
    std::array<PassMaps, 2> cache{};
    std::array<std::int64_t, 2> cachedPass{};
    std::array<bool, 2> valid{};
    int lastUsed = 0;
};

} // namespace vantrel
