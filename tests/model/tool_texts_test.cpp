// What people type and read in the page's options: Plays labels, typing and stepping,
// typed speeds, Repeat's rhythms and the glides' pitch.
#include "ui/model/ChanceText.h"
#include "ui/model/CurveText.h"
#include "ui/model/SpeedBlock.h"
#include "ui/model/ToolCurves.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

using namespace vantrel;

constexpr std::int32_t every(int count, std::uint32_t mask)
{
    return (count << 16) | static_cast<std::int32_t>(mask);
}

TEST(ChanceText, Labels)
{
    const struct
    {
        std::int32_t chance;
        const char* label;
    } cases[] = {
        {50, "50%"},
        {100, "100%"},
        {every(4, 0b0111), "3 in 4"},
        {every(4, 0b0001), "1 in 4"},
        {every(2, 0b10), "2nd of 2"},
        {every(4, 0b1000), "4th of 4"},
        {every(3, 0b100), "3rd of 3"},
        {every(16, 1u << 10), "11th of 16"},
        {every(4, 0b0101), "1 3 of 4"},
        {every(8, 0b11110101), "1 3 5 \xE2\x80\xA6 of 8"},
        {every(4, 0b1111), "100%"}, // not a valid chance: every time is written as 100
        {0, "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chanceLabel(c.chance), c.label) << c.chance;
}

TEST(ChanceText, Typing)
{
    const struct
    {
        const char* text;
        bool times;
        std::int32_t old;
        std::int32_t chance; // 0: refused
    } cases[] = {
        {"50", false, 100, 50},
        {" 50 % ", false, 100, 50},
        {"Always", false, 30, 100},
        {"0", false, 100, 0},
        {"101", false, 100, 0},
        {"half", false, 100, 0},
        {"1,2,3/4", true, 100, every(4, 0b0111)},
        {"1 + 3/4", true, 100, every(4, 0b0101)},
        {"2/2", true, 100, every(2, 0b10)},
        {"4/4", true, 100, every(4, 0b1000)},
        {"1,2/2", true, 100, 100},                // both times of two is every time
        {"2", true, every(8, 1), every(8, 0b10)}, // the count left out keeps the old one
        {"1,3", true, 50, every(4, 0b0101)},
        {"5/4", true, 100, 0},
        {"1/17", true, 100, 0},
        {"1/1", true, 100, 0},
        {"/4", true, 100, 0},
        {"1,,2/4", true, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedChance(c.text, c.times, c.old), c.chance) << c.text;
}

TEST(ChanceText, TypedTextReadsBack)
{
    for (std::int32_t chance : {1, 50, 100, every(4, 0b0111), every(2, 0b10), every(16, 0b1010000000000001)})
        EXPECT_EQ(typedChance(chanceTypedText(chance), chance > 100, 100), chance) << chanceTypedText(chance);
    EXPECT_EQ(chanceTypedText(every(4, 0b0101)), "1,3/4");
}

TEST(ChanceText, WheelSteps)
{
    const struct
    {
        std::int32_t from;
        bool up;
        std::int32_t to;
    } cases[] = {
        {50, true, 75},
        {60, true, 75},
        {60, false, 50},
        {100, true, 100},
        {25, false, 25},
        {10, true, 25},
        {every(4, 0b0101), true, every(3, 0b101)}, // both times still fit in 3
        {every(4, 0b1000), true, every(3, 0b001)}, // the fourth does not: the first
        {every(3, 0b011), true, 100},              // the first two of two is every time
        {every(2, 0b10), false, every(3, 0b010)},
        {every(8, 0b10), false, every(8, 0b10)},     // the rarest count stays
        {every(2, 0b01), true, every(2, 0b01)},      // the most often count stays
        {every(5, 0b00001), true, every(4, 0b0001)}, // a count between steps to the next
        {every(5, 0b10000), false, every(8, 0b10000)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepChance(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

TEST(SpeedText, Typing)
{
    const struct
    {
        const char* text;
        double speed; // 0: refused
    } cases[] = {
        {"150%", 1.5}, {"1.5x", 1.5}, {" X 1.5 ", 1.5}, {"0.05", 0.05}, {"2/3", 2.0 / 3.0},
        {"3", 3.0},    {".5", 0.5},   {"4", 0},         {"0.04", 0},    {"301%", 0},
        {"1/0", 0},    {"", 0},       {"x", 0},         {"fast", 0},    {"1.2.3", 0},
    };
    for (const auto& c : cases)
    {
        const auto speed = parseSpeedText(c.text);
        if (c.speed == 0)
            EXPECT_FALSE(speed.has_value()) << c.text;
        else
            EXPECT_NEAR(speed.value_or(-1), c.speed, 1e-9) << c.text;
    }
}

TEST(SpeedText, VariantSpeedsPickTheVariant)
{
    EXPECT_EQ(speedVariantOf(0.5), kSpeedTape); // never the keep-pitch variant
    EXPECT_EQ(speedVariantOf(*parseSpeedText("2/3")), kSpeedTwoThirds);
    EXPECT_EQ(speedVariantOf(*parseSpeedText("75%")), kSpeedThreeQuarters);
    EXPECT_EQ(speedVariantOf(2.0), kSpeedDouble);
    EXPECT_EQ(speedVariantOf(1.5), -1);
    EXPECT_EQ(speedVariantOf(0.667), -1);
}

TEST(RhythmText, ParsesAndRefuses)
{
    EXPECT_EQ(rhythmText("3 3 2"), "3 3 2");
    EXPECT_EQ(rhythmText(" 3,3 ,, 2 "), "3 3 2");
    EXPECT_EQ(rhythmText("1.5 0.25 32"), "1.5 0.25 32");
    for (const char* refused :
         {"33", "0", "0.1", "3 -1", "3 x", "", " , ", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"})
        EXPECT_EQ(rhythmText(refused), "") << refused;
    EXPECT_EQ(parseRhythm("1.5 0.25")->total(), 18 + 3);
}

TEST(RhythmText, CurvesRepeatFromTheBlockStart)
{
    // Up to 8 beats: one cycle of the rhythm, whatever the block's length.
    EXPECT_EQ(rhythmCurveText("3 3 2", 4), "0~0/72~0/72~72/144~72/144~144/192~144@96#repeat");
    EXPECT_EQ(rhythmCurveText("3 3 2", 16), rhythmCurveText("3 3 2", 4));
    EXPECT_EQ(rhythmCurveText("1.5 0.5", 4), "0~0/144~0/144~144/192~144@24#repeat");
    // Longer: written out across the block, the rhythm starting again where it ends.
    EXPECT_EQ(rhythmCurveText("16 32", 16), "0~0/48~0/48~48/144~48/144~144/192~144#repeat");
    EXPECT_EQ(rhythmCurveText("33", 4), "");
    EXPECT_EQ(rhythmCurveText("16 32", 0), "");
    // What the page writes reads back as the same curve.
    const auto curve = parseCurve(rhythmCurveText("3 3 2", 4));
    ASSERT_TRUE(curve.has_value());
    EXPECT_EQ(curve->cycle, 96);
    EXPECT_EQ(curve->from, modeRepeat + 1);
}

TEST(GlideText, KeepsPitchOrNot)
{
    const char* glide = "0~0/64~0/192~64#half-g16";
    EXPECT_EQ(glideCurveText(glide, true), "0~0/64~0/192~64#half-g16-k");
    EXPECT_EQ(glideCurveText("0~0/64~0/192~64#half-g16-k", false), glide);
    EXPECT_EQ(glideCurveText("not a curve", true), "");
}

} // namespace
