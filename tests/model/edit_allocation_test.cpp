// The operations an editor runs on every pointer move of a drag allocate nothing but
// the text they return.
#include "edit_fixtures.h"
#include "support/allocation_counter.h"

#include "ui/model/EditOperations.h"
#include "ui/model/PatternText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using namespace vantrel;

// Only the call and the assignment of its result run while the counter is armed, so the count
// covers the text the call returns.
long allocationsOf(const std::function<std::string()>& call, std::string& result)
{
    vantrel::test::armAllocationCounter();
    result = call();
    return vantrel::test::disarmAllocationCounter();
}

TEST(EditAllocation, DragOperationsAllocateOnlyTheirAnswer)
{
    const std::string text = vantrel::test::kTwentyBlocks;
    // Lifts ticks 48..96 of all three lanes (mask 7) once, before counting, so the stamp drag
    // counts only its own work.
    const std::string snippet = lift(text, 48, 96, 7);
    const struct
    {
        const char* what;
        std::function<std::string()> call;
    } drags[] = {
        {"paint", [&] { return paint(text, 30, 90, "repeat", 2); }},
        {"paint across a curve", [&] { return paint(text, 170, 190, "custom", 1); }},
        {"erase", [&] { return erase(text, 20, 150, 7); }},
        {"resize", [&] { return resize(text, 3, 12, 100); }},
        {"resize a curve block", [&] { return resize(text, 19, 150, 192); }},
        {"stamp", [&] { return stamp(text, snippet, 100); }},
        {"setDrawn", [&] { return setDrawn(text, 1, "0~0/48~192~-30/96~50/144~192~40/192~0"); }},
    };
    std::string result;
    for (const auto& drag : drags)
    {
        // Empties the result first, so the text kept from the previous drag is let go before the
        // next count.
        result.clear();
        result.shrink_to_fit();
        const long count = allocationsOf(drag.call, result);
        // One allocation at most: the string the operation returns.
        EXPECT_LE(count, 1) << drag.what;
        // Each drag must change the pattern, so the bound is not met by returning the input
        // unchanged.
        EXPECT_NE(result, text) << drag.what << " should change the pattern";
        EXPECT_TRUE(parsePattern(result).has_value()) << drag.what;
    }
}

TEST(EditAllocation, CounterSeesAllocations)
{
    std::string result;
    // Two separate 1000- and 2000-character strings are built, so a working counter must see at
    // least 2 allocations. Without this, a counter that saw nothing would pass the test above.
    const long count = allocationsOf([] { return std::string(1000, 'x') + std::string(2000, 'y'); }, result);
    EXPECT_GE(count, 2);
}

} // namespace
