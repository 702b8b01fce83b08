/*
 * Decides whether a block plays in a pass: a chance of 100 always plays, a chance field holding a
 * cycle length and a mask picks passes of that cycle, and any other value is compared with a hash
 * of the pass, the start tick and the lane.
 */
#include "engine/Chance.h"

namespace vantrel
{

bool blockPlaysInPass(std::int32_t chance, int startTick, int mode, std::int64_t pass) noexcept
{
    if (chance == 100)
        return true;
    const std::int32_t n = chance >> 16;
    const std::int32_t mask = chance & 0xFFFF;
    // The high 16 bits give the cycle length n and the low bits mark the passes that play; a mask
    // of zero or with all n bits set uses the hash instead.
    if (chance > 100 && n >= 2 && n <= 16 && mask != 0 && mask < (1 << n) - 1)
    {
        // Kept non-negative for passes before 0: pass -1 with n 4 gives bit 3.
        const auto k = ((pass % n) + n) % n;
        return ((mask >> k) & 1) != 0;
    }
    // The multipliers of the SplitMix64 generator, in wrapping 64-bit arithmetic.
    const int lane = laneOf(mode);
    const std::uint64_t laneBits = lane == laneVolume ? 1 : lane == laneFilter ? 2 : 0;
    // The start tick and lane go into the key, so blocks in the same pass get separate draws.
    const std::uint64_t key = static_cast<std::uint64_t>(startTick) * 256u + laneBits;
    std::uint64_t h = static_cast<std::uint64_t>(pass) * 0x9E3779B97F4A7C15ull ^ key * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    // h % 100 lies in 0..99, so a chance of 0 or below never plays and a chance of 50 plays for
    // half of the hash values.
    return static_cast<std::int64_t>(chance) > static_cast<std::int64_t>(h % 100u);
}

} // namespace vantrel
