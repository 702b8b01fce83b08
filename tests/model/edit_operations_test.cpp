// The editing operations: worked cases, the rules each states, and the block and curve limits.
#include "text_cases.h"
#include "ui/model/EditOperations.h"
#include "ui/model/PatternText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using namespace vantrel;

using Case = test::TextCase;

TEST(EditOperations, WorkedCases)
{
    // Positions in the texts are in steps of 12 ticks, 16 to a one-bar span of 192 ticks: erasing
    // ticks 48..96 from 0+16 leaves 0+4 and 8+8. The last argument of erase, lift and slice is a
    // lane mask where 1 is time, 2 is volume and 4 is filter, so 8 matches no lane. Operations
    // given an out-of-range index, an empty range or an unreadable argument return the text
    // unchanged, in its canonical order.
    const Case cases[] = {
        // erase: parts outside the range keep their fields; other lanes stay.
        {"erase a quarter", [] { return erase("1bar|0+16:half:tape", 48, 96, 1); },
         "1bar|0+4:half:tape,8+8:half:tape"},
        {"erase other lane", [] { return erase("1bar|0+16:half:tape", 48, 96, 2); }, "1bar|0+16:half:tape"},
        {"erase mask high bits", [] { return erase("1bar|0+16:half:tape", 0, 192, 8); },
         "1bar|0+16:half:tape"},
        {"erase empty range", [] { return erase("1bar|0+16:half:tape", 96, 96, 7); }, "1bar|0+16:half:tape"},
        {"erase clamps", [] { return erase("1bar|0+16:half:tape", -20, 96, 1); }, "1bar|8+8:half:tape"},
        // Curve crops: custom lags in block lengths shrink with the block; gains,
        // levels and millisecond lags stay; cycled curves are kept whole; bends scale.
        {"crop custom", [] { return erase("1bar|0+16:custom:0~0/192~192", 48, 192, 1); },
         "1bar|0+4:custom:0~0/192~192"},
        {"crop drawn", [] { return erase("1bar|0+16:drawn:0~0/192~192", 96, 192, 2); },
         "1bar|0+8:drawn:0~0/192~96"},
        {"crop drawn filter", [] { return erase("1bar|0+16:filterdrawn:0~192/192~0#hpup", 0, 96, 4); },
         "1bar|8+8:filterdrawn:0~96/192~0#hpup"},
        {"crop fine custom", [] { return erase("1bar|0+16:custom:0~0/192~192!5", 96, 192, 1); },
         "1bar|0+8:custom:0~0/192~96!5"},
        {"crop cycled",
         [] { return erase("1bar|0+16:custom:0~0/96~96/96~0/192~96@96#repeat-r1/2", 96, 192, 1); },
         "1bar|0+8:custom:0~0/96~96/96~0/192~96@96#repeat-r1/2"},
        {"crop bend", [] { return erase("1bar|0+16:drawn:0~0~20/192~192", 96, 192, 2); },
         "1bar|0+8:drawn:0~0~10/192~52"},
        {"crop jump", [] { return slice("1bar|0+16:custom:0~0/96~96/96~0/192~96", 144, 1); },
         "1bar|0+12:custom:0~0/128~128/128~0/192~64,12+4:custom:0~192/192~384"},
        // paint
        {"paint into a block", [] { return paint("1bar|0+16:half:tape", 96, 144, "repeat", 99); },
         "1bar|0+8:half:tape,8+4:repeat:1/16,12+4:half:tape"},
        {"paint normal erases time only",
         [] { return paint("1bar|0+16:half:tape,0+16:mute:silent", 0, 192, "normal", 0); },
         "1bar|0+16:mute:silent"},
        {"paint unknown mode", [] { return paint("1bar|8+8:half:tape", 0, 12, "bogus", 0); },
         "1bar|8+8:half:tape"},
        {"paint clamps", [] { return paint("1bar|", -50, 500, "mute", 3); }, "1bar|0+16:mute:fadein"},
        {"paint empty range", [] { return paint("1bar|", 50, 50, "mute", 3); }, "1bar|"},
        {"paint empty drawn filter", [] { return paint("1bar|", 0, 48, "filterdrawn", 5); },
         "1bar|0+4:filterdrawn:#lpdown"},
        {"paint curve slot", [] { return paint("1bar|0+4:custom:0~0/192~96#half", 96, 144, "drawn", 0); },
         "1bar|0+4:custom:0~0/192~96#half,8+4:drawn:0~0/192~96"},
        {"paint keep variant", [] { return paint("1bar|", 0, 48, "half", 1); }, "1bar|0+4:half:keep"},
        {"paintCustom", [] { return paintCustom("1bar|0+16:mute:silent", 0, 48, "0~0/192~96#half-k"); },
         "1bar|0+4:custom:0~0/192~96#half-k,0+16:mute:silent"},
        {"paintCustom invalid", [] { return paintCustom("1bar|", 0, 48, "0~0/x"); }, "1bar|"},
        // slice
        {"slice at 0", [] { return slice("1bar|0+16:half:tape", 0, 7); }, "1bar|0+16:half:tape"},
        {"slice at 192", [] { return slice("1bar|0+16:half:tape", 192, 7); }, "1bar|0+16:half:tape"},
        {"slice in half", [] { return slice("1bar|0+16:half:tape", 96, 7); },
         "1bar|0+8:half:tape,8+8:half:tape"},
        {"slice at a block edge", [] { return slice("1bar|0+8:half:tape,8+8:mute:silent", 96, 7); },
         "1bar|0+8:half:tape,8+8:mute:silent"},
        // resize
        {"resize over a neighbour",
         [] { return resize("1bar|0+4:half:tape,4+4:repeat:1/16,4+4:mute:silent", 0, 0, 72); },
         "1bar|0+6:half:tape,4+4:mute:silent,6+2:repeat:1/16"},
        {"resize keeps fields", [] { return resize("1bar|0+8:half:0.37-k?50", 0, 96, 192); },
         "1bar|8+8:half:0.37-k?50"},
        {"resize stretches a curve", [] { return resize("1bar|0+8:custom:0~0/192~192", 0, 96, 192); },
         "1bar|8+8:custom:0~0/192~192"},
        {"resize bad index", [] { return resize("1bar|0+8:half:tape", 1, 96, 192); }, "1bar|0+8:half:tape"},
        {"resize empty range", [] { return resize("1bar|0+8:half:tape", 0, 96, 96); }, "1bar|0+8:half:tape"},
        // lift and stamp
        {"lift widens the span", [] { return lift("1bar|8+4:repeat:1/16", 96, 97, 7); }, "4|0+4:repeat:1/16"},
        {"lift by lane",
         [] { return lift("1bar|0+4:half:tape,4+8:mute:gate8,4+2:filter:lp%40?3/4", 0, 96, 6); },
         "12|4+8:mute:gate8,4+2:filter:lp%40?3/4"},
        {"lift nothing", [] { return lift("1bar|0+4:half:tape", 0, 48, 2); }, "4|"},
        {"stamp at the end",
         [] { return stamp("1bar|0+16:half:tape", "4|0+2:repeat:1/16,2+2:mute:silent", 180); },
         "1bar|0+15:half:tape,15+1:repeat:1/16"},
        {"stamp crops a curve", [] { return stamp("1bar|0+16:half:tape", "2|0+2:custom:0~0/192~192", 180); },
         "1bar|0+15:half:tape,15+1:custom:0~0/192~192"},
        {"stamp past the end", [] { return stamp("1bar|0+16:half:tape", "4|0+2:repeat:1/16", 192); },
         "1bar|0+16:half:tape"},
        {"stamp invalid snippet", [] { return stamp("1bar|0+16:half:tape", "4|", 0); },
         "1bar|0+16:half:tape"},
        // setLength
        {"length in bars", [] { return setLength("1bar|0+4:mute:silent", "3 bars"); },
         "12beats|0+4:mute:silent"},
        {"length as a fraction", [] { return setLength("1bar|0+4:mute:silent", "3/4 bar"); },
         "3beats|0+4:mute:silent"},
        {"length named", [] { return setLength("1bar|0+4:mute:silent", "16beats"); },
         "4bars|0+4:mute:silent"},
        {"length token", [] { return setLength("1bar|0+4:mute:silent", "half"); }, "half|0+4:mute:silent"},
        {"length unreadable", [] { return setLength("1bar|0+4:mute:silent", "xyz"); },
         "1bar|0+4:mute:silent"},
        // block setters
        {"variant out of table", [] { return setVariant("1bar|0+16:repeat:1/16", 0, 9); },
         "1bar|0+16:repeat:1/16"},
        {"variant in table", [] { return setVariant("1bar|0+16:repeat:1/16", 0, 8); },
         "1bar|0+16:repeat:1/16T"},
        {"variant under a typed speed", [] { return setVariant("1bar|0+16:half:0.37", 0, 5); },
         "1bar|0+16:half:0.37"},
        {"variant bad index", [] { return setVariant("1bar|0+16:repeat:1/16", 1, 0); },
         "1bar|0+16:repeat:1/16"},
        {"variant curve slot",
         [] { return setVariant("1bar|0+4:custom:0~0/192~96,4+4:drawn:0~9/192~9", 1, 0); },
         "1bar|0+4:custom:0~0/192~96,4+4:drawn:0~0/192~96"},
        {"chance 0", [] { return setChance("1bar|0+16:half:tape", 0, 0); }, "1bar|0+16:half:tape"},
        {"chance 101", [] { return setChance("1bar|0+16:half:tape", 0, 101); }, "1bar|0+16:half:tape"},
        {"chance of 17", [] { return setChance("1bar|0+16:half:tape", 0, (17 << 16) | 1); },
         "1bar|0+16:half:tape"},
        {"chance all of 4", [] { return setChance("1bar|0+16:half:tape", 0, (4 << 16) | 15); },
         "1bar|0+16:half:tape"},
        {"chance 3 of 4", [] { return setChance("1bar|0+16:half:tape", 0, (4 << 16) | 7); },
         "1bar|0+16:half:tape?1+2+3/4"},
        {"chance percent", [] { return setChance("1bar|0+16:half:tape", 0, 25); }, "1bar|0+16:half:tape?25"},
        {"wet on time block", [] { return setWet("1bar|0+16:repeat:1/16", 0, 50); }, "1bar|0+16:repeat:1/16"},
        {"wet on filter", [] { return setWet("1bar|0+16:filter:lp", 0, 50); }, "1bar|0+16:filter:lp%50"},
        {"wet 0", [] { return setWet("1bar|0+16:filter:lp", 0, 0); }, "1bar|0+16:filter:lp"},
        {"refresh 3", [] { return setRefresh("1bar|0+16:repeat:1/16", 0, 3); }, "1bar|0+16:repeat:1/16"},
        {"refresh 4", [] { return setRefresh("1bar|0+16:repeat:1/16", 0, 4); }, "1bar|0+16:repeat:1/16-r1/4"},
        {"refresh off", [] { return setRefresh("1bar|0+16:repeat:1/16-r1", 0, 0); }, "1bar|0+16:repeat:1/16"},
        {"refresh on custom", [] { return setRefresh("1bar|0+16:custom:0~0/192~96", 0, 4); },
         "1bar|0+16:custom:0~0/192~96"},
        {"refresh on repeat curve", [] { return setRefresh("1bar|0+16:custom:0~0/192~96#repeat", 0, 16); },
         "1bar|0+16:custom:0~0/192~96#repeat-r1"},
        {"speed 2/3", [] { return setSpeed("1bar|0+16:half:tape", 0, 2.0 / 3.0, false); },
         "1bar|0+16:half:2/3"},
        {"speed typed, keep", [] { return setSpeed("1bar|0+16:half:tape", 0, 0.37, true); },
         "1bar|0+16:half:0.37-k"},
        {"speed clamped", [] { return setSpeed("1bar|0+16:half:tape", 0, 5, false); }, "1bar|0+16:half:3"},
        {"speed 0 keeps speed", [] { return setSpeed("1bar|0+16:half:quarter", 0, 0, true); },
         "1bar|0+16:half:quarter-k"},
        {"speed keep off", [] { return setSpeed("1bar|0+16:half:keep", 0, 0, false); },
         "1bar|0+16:half:tape"},
        {"speed on custom", [] { return setSpeed("1bar|0+16:custom:0~0/192~96#half", 0, 3, true); },
         "1bar|0+16:custom:0~0/192~96#half-k"},
        {"speed on repeat", [] { return setSpeed("1bar|0+16:repeat:1/16", 0, 0.5, true); },
         "1bar|0+16:repeat:1/16"},
        {"curve keeps keep and glide",
         [] { return setCurve("1bar|0+16:custom:0~0/192~96#half-g4-k", 0, "0~0/192~48"); },
         "1bar|0+16:custom:0~0/192~48#custom-g4-k"},
        {"curve on a preset block", [] { return setCurve("1bar|0+16:repeat:1/16", 0, "0~0/192~48"); },
         "1bar|0+16:repeat:1/16"},
        {"curve invalid", [] { return setCurve("1bar|0+16:drawn:0~0/192~48", 0, "1~2~3~4"); },
         "1bar|0+16:drawn:0~0/192~48"},
        {"curve normalised", [] { return setCurve("1bar|0+16:drawn:0~0/192~48", 0, "0~9/192~9!5#half-k"); },
         "1bar|0+16:drawn:0~9/192~9"},
        {"drawn volume", [] { return setDrawn("1bar|0+16:mute:fadeout?50", 0, "0~192/192~0"); },
         "1bar|0+16:drawn:0~192/192~0#fadeout?50"},
        {"drawn filter", [] { return setDrawn("1bar|0+16:filter:hpup%50", 0, "0~0/192~192"); },
         "1bar|0+16:filterdrawn:0~0/192~192#hpup%50"},
        {"drawn speed", [] { return setDrawn("1bar|0+16:half:keep", 0, "0~0/192~96"); },
         "1bar|0+16:custom:0~0/192~96#half-k"},
        {"drawn repeat keeps refresh",
         [] { return setDrawn("1bar|0+16:repeat:1/8-r1/4", 0, "0~0/96~0/96~96/192~96"); },
         "1bar|0+16:custom:0~0/96~0/96~96/192~96#repeat-r1/4"},
        {"drawn text wins", [] { return setDrawn("1bar|0+16:mute:fadeout", 0, "0~192/192~0#gate8"); },
         "1bar|0+16:drawn:0~192/192~0#gate8"},
        {"drawn keeps its shape",
         [] { return setDrawn("1bar|0+16:drawn:0~0/192~192#fadein", 0, "0~192/192~0"); },
         "1bar|0+16:drawn:0~192/192~0#fadein"},
        {"drawn invalid", [] { return setDrawn("1bar|0+16:mute:fadeout", 0, "x"); },
         "1bar|0+16:mute:fadeout"},
        // Texts: an invalid text reads as "1bar|"; further layers pass through.
        {"invalid text", [] { return erase("garbage", 0, 10, 7); }, "1bar|"},
        {"invalid layer", [] { return paint("1bar|;2bars|0+4:mute:silent;x", 0, 48, "repeat", 0); },
         "1bar|0+4:repeat:1/2"},
        {"further layers", [] { return paint("1bar|;2bars|0+4:mute:silent", 0, 48, "repeat", 0); },
         "1bar|0+4:repeat:1/2;2bars|0+4:mute:silent"},
        {"non-canonical input", [] { return setWet("1bar|8+8:reverse:half,0+8:half:tape", 5, 50); },
         "1bar|0+8:half:tape,8+8:reverse:half"},
    };
    // Runs every row through the shared text-case checker, so a new case needs only a row in the
    // table.
    test::expectTextCases(cases);
}

// A layer of n blocks of two ticks each in the given mode, one after another.
std::string tinyBlocks(int n, const char* mode, const char* variant)
{
    // A "t" suffix gives a position in ticks, so block i starts at tick 2i with length 2. With n =
    // 96 the blocks fill all 192 ticks of the bar.
    std::string text = "1bar|";
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            text += ',';
        text += std::to_string(2 * i) + "t+2t:" + mode + ":" + variant;
    }
    // Parsing and serialising gives the canonical text, which the limit tests compare results
    // against.
    return serialisePattern(*parsePattern(text));
}

// A layer of 48 volume blocks of four ticks, each drawing its own curve.
std::string fullPool()
{
    std::string text = "1bar|";
    for (int i = 0; i < 48; ++i)
    {
        if (i > 0)
            text += ',';
        // Curve i starts at i and ends at 100, so all 48 curves differ and each needs its own
        // slot. Blocks of 4 ticks fill the 192-tick bar.
        text += std::to_string(4 * i) + "t+4t:drawn:0~" + std::to_string(i) + "/192~100";
    }
    return serialisePattern(*parsePattern(text));
}

// A layer holds at most 96 blocks. An operation that needs more room than that keeps what fits and
// leaves the rest of the layer as it was.
TEST(EditOperations, BlockLimit)
{
    const std::string full = tinyBlocks(96, "repeat", "1/16");
    ASSERT_EQ(parsePattern(full)->blockCount, 96);
    // A 97th block: slice leaves the pattern, paint keeps its erase and drops the block.
    EXPECT_EQ(slice(full, 1, 1), full);
    // A cut at tick 2 lies on a block edge and would add nothing anyway.
    EXPECT_EQ(slice(full, 2, 1), full);
    // A mute goes in the volume lane, where the new block has no room, and there is nothing in
    // that lane to erase.
    EXPECT_EQ(paint(full, 0, 4, "mute", 0), full);
    // Painting ticks 0..4 erases the two time blocks there and adds one, leaving 95.
    EXPECT_EQ(parsePattern(paint(full, 0, 4, "repeat", 0))->blockCount, 95);
    // Painting ticks 1..2 cuts the first block down to 1 tick, but the new block would be a 97th
    // and is dropped.
    const auto shortened = parsePattern(paint(full, 1, 2, "repeat", 0));
    EXPECT_EQ(shortened->blockCount, 96);
    EXPECT_EQ(shortened->blocks[0].length, 1) << "the erase stays when the new block finds no room";
    // An erase that splits one block in two when the layer is full is refused.
    EXPECT_EQ(erase(full, 1, 1, 1), full);
    // A stamp keeps what fits and drops the rest.
    const std::string stamped = stamp(full, "4|0+4:mute:silent", 0);
    // The stamped volume block would be a 97th, so the pattern is unchanged.
    EXPECT_EQ(stamped, full);
}

// A layer holds at most 48 distinct curves, and blocks with equal curves share one slot.
TEST(EditOperations, CurveLimit)
{
    const std::string full = fullPool();
    // fullPool uses every one of the 48 curve slots.
    ASSERT_EQ(parsePattern(full)->curveCount, 48);
    // A 49th distinct curve is refused; an equal curve shares its slot.
    EXPECT_EQ(paintCustom(full, 0, 48, "0~0/192~192"), full);
    // This curve equals block 0's, so it shares that slot and the paint goes through.
    EXPECT_NE(paintCustom(full, 0, 48, "0~0/192~100"), full);
    // Slicing a drawn block in two crops its curve into two new ones: no room.
    EXPECT_EQ(slice(full, 2, 2), full);
    // Erasing a whole block frees its curve, so a cut elsewhere finds room.
    const std::string freed = erase(full, 0, 4, 2);
    // Erasing the volume lane over ticks 0..4 removes block 0, leaving 47 blocks.
    EXPECT_EQ(parsePattern(freed)->blockCount, 47);
    // The slot freed by that erase gives room to cut block 1, which spans ticks 4..8, at tick 6.
    EXPECT_NE(slice(freed, 6, 2), freed);
    // setCurve may replace the curve of the only block playing it.
    EXPECT_NE(setCurve(full, 0, "0~1/192~2"), full);
}

} // namespace
