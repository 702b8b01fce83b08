// A block's Plays value as people type and read it: shares ("50%") and "some of every n"
// times ("3 in 4", "2nd of 4"), and the steps the wheel and arrow keys take through them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel
{

inline constexpr int kMaxEvery = 16; // the largest count of "some of every n"

/**
 * The label of a chance: a share as "50%"; one time as "1 in 4" when it is the first,
 * else "2nd of 4"; the first k times as "3 in 4"; other sets as "1 3 of 4" (more than
 * four times: the first three and "…"). An invalid chance reads as "100%".
 */
std::string chanceLabel(std::int32_t chance);

/**
 * Reads a typed chance; 0 when it is refused. As a share (`times` false): "50", "50%"
 * or "always". As times (`times` true): "2/4", "1,3/4", "1 3/4", "1+3/4" or "4/4"; a
 * count left out ("2", "1,3") keeps the count of `old` (4 when `old` is a share).
 * Every time of the count set is every time: 100.
 */
std::int32_t typedChance(std::string_view text, bool times, std::int32_t old);

/** A chance as it is typed back: "50" for a share, "1,2,3/4" for times of every n. */
std::string chanceTypedText(std::int32_t chance);

/**
 * The chance one wheel or arrow step away (`up` toward more often): a share through
 * 25, 50, 75, 100; "some of every n" through the counts 8, 4, 3, 2, keeping the times
 * that still fit in the new count, else the first time. Stays put at either end.
 */
std::int32_t stepChance(std::int32_t chance, bool up);

} // namespace vantrel
