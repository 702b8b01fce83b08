// Dice and vary: deterministic for a seed, varied across seeds, drawing from every
// factory pattern when the category has none, and never empty.
#include "edit_fixtures.h"

#include "ui/model/CurveText.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"
#include "ui/model/PiecePicker.h"
#include "ui/model/RandomPatterns.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using namespace vantrel;

TEST(RandomPatterns, SameSeedSameResult)
{
    // Includes the lowest and highest 32-bit seeds.
    for (std::uint32_t seed : {0u, 1u, 42u, 4294967295u})
    {
        EXPECT_EQ(dice("1bar|", "Zovuvoz", seed), dice("1bar|", "Zovuvoz", seed));
        EXPECT_EQ(vary(vantrel::test::kTwentyBlocks, "Gates", seed),
                  vary(vantrel::test::kTwentyBlocks, "Gates", seed));
    }
}

TEST(RandomPatterns, SeedsGiveVariety)
{
    std::set<std::string> dices;
    std::set<std::string> varies;
    // Over 40 seeds, at least 30 distinct dice results and 15 distinct vary results are expected.
    for (std::uint32_t seed = 0; seed < 40; ++seed)
    {
        dices.insert(dice("1bar|0+16:half:tape", "Builds & fills", seed));
        varies.insert(vary("1bar|0+16:half:tape,8+8:mute:gate8", "", seed));
    }
    EXPECT_GE(dices.size(), 30u);
    EXPECT_GE(varies.size(), 15u);
}

TEST(RandomPatterns, ResultsAreCanonicalWithBlocksAndKeepTheLength)
{
    const char* const starts[] = {"1bar|", "2bars|0+4:repeat:1/16", "3beats|",
                                  "1bar|0+16:half:tape;half|0+4:mute:silent"};
    // All starts are readable, so original always has a value. Both functions must keep the beat
    // length and the number of layers, and must add at least one block.
    for (const char* start : starts)
        for (std::uint32_t seed = 0; seed < 30; ++seed)
            for (const auto& result : {dice(start, "Gates", seed), vary(start, "Speed", seed)})
            {
                const auto pattern = parsePattern(result);
                ASSERT_TRUE(pattern.has_value()) << result;
                EXPECT_EQ(serialisePattern(*pattern), result);
                EXPECT_GT(pattern->blockCount, 0) << result;
                const auto original = parsePattern(start);
                EXPECT_EQ(pattern->beats(), original->beats()) << result;
                EXPECT_EQ(pattern->layers.size(), original->layers.size()) << result;
            }
}

TEST(RandomPatterns, UnknownCategoryDrawsFromAll)
{
    for (std::uint32_t seed = 0; seed < 10; ++seed)
    {
        // Any category with no rows acts like "", which draws from every factory pattern.
        EXPECT_EQ(dice("1bar|", "No such category", seed), dice("1bar|", "", seed));
        EXPECT_EQ(vary("1bar|0+16:half:tape", "No such category", seed),
                  vary("1bar|0+16:half:tape", "", seed));
    }
}

TEST(RandomPatterns, DiceDrawsFromTheCategory)
{
    // The category's pieces weigh double, so its results differ from a draw over all
    // patterns for most seeds.
    int differing = 0;
    // A bool adds 0 or 1, so this counts the seeds where the two draws differ.
    for (std::uint32_t seed = 0; seed < 20; ++seed)
        differing += dice("1bar|", "Gates", seed) != dice("1bar|", "", seed);
    EXPECT_GE(differing, 10);
}

TEST(RandomPatterns, RhythmsBecomeStaircasesOfRepeats)
{
    // As the factory's "Tresillo repeat" plays it: each repeat starts again from the cycle's start.
    EXPECT_EQ(serialiseCurve(rhythmCurve("3 3 2")), "0~0/72~0/72~72/144~72/144~144/192~144@96#repeat");
    // The counts split the 192 ticks into equal units. "3 3 2" has 8 units of 24 ticks, so the
    // steps fall at 72 and 144. Each step is a flat point followed by a jump to the new position.
    EXPECT_EQ(
        serialiseCurve(rhythmCurve("4 4 2 2 1 1 1 1")),
        "0~0/48~0/48~48/96~48/96~96/120~96/120~120/144~120/144~144/156~144/156~156/168~156/168~168/180~168/"
        "180~180/192~180@192#repeat");
    // A word that is not a count gives a curve with no points.
    EXPECT_EQ(rhythmCurve("3 x").pointCount, 0);
}

TEST(RandomPatterns, InvalidTextActsAsDefault)
{
    // An unreadable text is handled exactly like "1bar|" for the same category and seed.
    EXPECT_EQ(dice("garbage", "Reverse", 5), dice("1bar|", "Reverse", 5));
    EXPECT_EQ(vary("garbage", "Reverse", 5), vary("1bar|", "Reverse", 5));
}

} // namespace
