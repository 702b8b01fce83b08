// Plays labels, typing and stepping.
#include "ui/model/ChanceText.h"

#include "ui/model/BlockText.h"
#include "ui/model/TextScan.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vantrel
{
namespace
{

// Must stay ascending, because stepChance() searches it with upper_bound and lower_bound.
constexpr std::array<int, 4> kShareSteps{25, 50, 75, 100};
constexpr std::array<int, 4> kCountSteps{2, 3, 4, 8}; // more often first

// A packed chance is above 100 and keeps its count from bit 16 upward. Plain percentages, and 0,
// give a count of 0 here.
int countOf(std::int32_t chance) noexcept
{
    return chance > 100 ? chance >> 16 : 0;
}

// Bit k set means time k+1 plays. For example, mask 0b0101 with count 4 plays on the 1st and 3rd.
std::uint32_t maskOf(std::int32_t chance) noexcept
{
    return static_cast<std::uint32_t>(chance) & 0xffffu;
}

// 11, 12 and 13 take "th" before the last digit is looked at, so 12 gives "12th" while 22 gives
// "22nd".
void appendOrdinal(std::string& out, int n)
{
    text::appendInt(out, n);
    const int tens = n % 100;
    const int ones = n % 10;
    if (tens >= 11 && tens <= 13)
        out += "th";
    else
        out += ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
}

// Lower-cased with every space and tab dropped.
std::string squeezed(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string chanceLabel(std::int32_t chance)
{
    std::string out;
    // Percentages print as "50%", and any invalid value prints as "100%".
    if (!isValidChance(chance) || chance <= 100)
    {
        text::appendInt(out, isValidChance(chance) ? chance : 100);
        out += '%';
        return out;
    }
    const int count = countOf(chance);
    const std::uint32_t mask = maskOf(chance);
    int times[kMaxEvery];
    int setCount = 0;
    for (int k = 0; k < count; ++k)
        if (mask & (1u << k))
            times[setCount++] = k + 1;
    // There are three cases. A single time other than the 1st reads "3rd of 4". A run starting at
    // the 1st reads "2 in 4", because mask 0b11 equals (1 << 2) - 1; this also makes a lone 1st
    // read "1 in 4". Anything else lists the times.
    if (setCount == 1 && times[0] != 1)
        appendOrdinal(out, times[0]);
    else if (mask == (1u << setCount) - 1u)
    {
        text::appendInt(out, setCount);
        out += " in ";
        text::appendInt(out, count);
        return out;
    }
    else
        for (int i = 0; i < setCount; ++i)
        {
            // Past four set times, only three are shown. Times 1, 3, 4, 6 and 7 of 8 read "1 3 4
            // …" followed by " of 8".
            if (setCount > 4 && i == 3)
            {
                out += " \xE2\x80\xA6"; // an ellipsis
                break;
            }
            if (i > 0)
                out += ' ';
            text::appendInt(out, times[i]);
        }
    out += " of ";
    text::appendInt(out, count);
    return out;
}

std::int32_t typedChance(std::string_view typed, bool times, std::int32_t old)
{
    std::string s = squeezed(typed);
    if (!times)
    {
        if (s == "always")
            return 100;
        if (text::endsWith(s, "%"))
            s.pop_back();
        const auto share = text::digits(s);
        // 0 is the failure value for both forms. A share outside 1..100 is rejected, not clamped.
        return share && *share >= 1 && *share <= 100 ? *share : 0;
    }
    // Times before "/", the count after it (or the old one).
    std::string_view rest = s;
    // With no "/" the old packed count is kept, and a percentage (count 0) starts from 4. So
    // typing "1+3" over a 50% chance gives the 1st and 3rd of 4.
    int count = countOf(old) != 0 ? countOf(old) : 4;
    if (const auto countText = text::cutAfter(rest, '/'))
    {
        const auto n = text::digits(*countText, 2);
        if (!n)
            return 0;
        count = *n;
    }
    if (count < 2 || count > kMaxEvery || rest.empty())
        return 0;
    std::uint32_t mask = 0;
    std::string list(rest);
    // "+" and "," both separate times. A repeated time sets the same bit again, so "1,1/4" equals
    // "1/4".
    std::replace(list.begin(), list.end(), '+', ',');
    const bool ok = text::eachPart(list, ',',
                                   [&](std::string_view part)
                                   {
                                       const auto k = text::digits(part, 2);
                                       if (!k || *k < 1 || *k > count)
                                           return false;
                                       mask |= 1u << (*k - 1);
                                       return true;
                                   });
    // everyChance() turns a full mask into 100, so "1+2+3+4/4" comes back as a plain 100.
    return ok ? everyChance(count, mask) : 0;
}

std::string chanceTypedText(std::int32_t chance)
{
    // Writes the form typedChance() reads back: "1,3/4" for a packed chance, and a bare number
    // without "%" for a share.
    std::string out;
    if (!isValidChance(chance) || chance <= 100)
    {
        text::appendInt(out, isValidChance(chance) ? chance : 100);
        return out;
    }
    const int count = countOf(chance);
    for (int k = 0; k < count; ++k)
        if (maskOf(chance) & (1u << k))
        {
            if (!out.empty())
                out += ',';
            text::appendInt(out, k + 1);
        }
    out += '/';
    text::appendInt(out, count);
    return out;
}

std::int32_t stepChance(std::int32_t chance, bool up)
{
    if (!isValidChance(chance))
        return 100;
    if (chance <= 100)
    {
        if (up)
        {
            // Up moves to a strictly greater share and down to a strictly smaller one. 30 goes to
            // 50 or 25, 60 goes to 75 or 50, and 25 down or 100 up stays where it is.
            const auto next = std::upper_bound(kShareSteps.begin(), kShareSteps.end(), chance);
            return next == kShareSteps.end() ? chance : *next;
        }
        const auto below = std::lower_bound(kShareSteps.begin(), kShareSteps.end(), chance);
        return below == kShareSteps.begin() ? chance : *(below - 1);
    }
    const int count = countOf(chance);
    int next = count;
    if (up)
    {
        // Up means more often, so up takes the largest listed count below the current one and down
        // takes the smallest above it. Count 4 goes to 3 or 8, count 5 goes to 4 or 8, and 2 up or
        // 16 down stays.
        for (auto it = kCountSteps.rbegin(); it != kCountSteps.rend(); ++it)
            if (*it < count)
            {
                next = *it;
                break;
            }
    }
    else
        for (int c : kCountSteps)
            if (c > count)
            {
                next = c;
                break;
            }
    if (next == count)
        return chance;
    // Times past the new count are dropped, and a mask left empty falls back to the 1st. The 4th
    // of 4 stepped up becomes "1 in 3". A mask that fills the new count, like 1 2 3 of 4 stepped
    // up to 3, comes out as 100.
    std::uint32_t mask = maskOf(chance) & ((1u << next) - 1u);
    if (mask == 0)
        mask = 1;
    return everyChance(next, mask);
}

} // namespace vantrel
