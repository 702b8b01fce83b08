#include <gtest/gtest.h>

#include "engine/Chain.h"

TEST(Chain, TextIsReadLenientlyAndWrittenBackNormalised)
{
    struct Case
    {
        const char* text;
        const char* normalised;
    };
    const Case cases[] = {
        {"1x1,2x1", "1x1,2x1"},
        {"13x2,1x4", ""},         // reading stops at the first slot above 12
        {"1x0,2x40", "1x1,2x16"}, // bars clamped to 1..16
        {"1x2,0x1,3x1", "1x2,0x1,3x1"},
        {"3,4x2", "4x2"},        // an item without "x" is skipped
        {"2x1,-1x3,5x1", "2x1"}, // a negative slot stops reading too
        {"x3", "0x3"},           // no digits read as 0: a Dry step
        {"", ""},
        {"1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,2x1",
         "1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vantrel::parseChain(c.text).text, c.normalised) << c.text;
}

TEST(Chain, StepsCoverTheirBarsInOrder)
{
    const auto chain = vantrel::parseChain("1x2,0x1,3x1").steps;
    ASSERT_EQ(chain.count, 3);
    EXPECT_EQ(chain.totalBars(), 4);
    const int expectedStep[] = {0, 0, 1, 2};
    for (int bar = 0; bar < 4; ++bar)
        EXPECT_EQ(chain.stepAtBar(bar), expectedStep[bar]) << "bar " << bar;
    EXPECT_EQ(vantrel::ChainSteps::slotOf(chain.steps[0]), 0);
    EXPECT_EQ(vantrel::ChainSteps::slotOf(chain.steps[1]), -1);
    EXPECT_EQ(vantrel::ChainSteps::slotOf(chain.steps[2]), 2);
}
