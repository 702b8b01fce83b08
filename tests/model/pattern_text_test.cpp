// Pattern texts: what reads, what is refused, and the canonical text written back.
#include "ui/model/BlockText.h"
#include "ui/model/CurvePool.h"
#include "ui/model/PatternText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vantrel
{
namespace
{

struct TextCase
{
    std::string_view in;
    // Blocks are joined with ',' and f receives each index as a decimal string. For example, n = 3
    // with i + "t+1t:repeat:1/4" gives "0t+1t:repeat:1/4,1t+1t:repeat:1/4,2t+1t:repeat:1/4".
    std::string_view canonical; // "" when the text is invalid
};

// Joins n block texts made by f(i) with ",".
template <typename F> std::string joinBlocks(int n, F&& f)
{
    std::string out;
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            out += ',';
        out += f(std::to_string(i));
    }
    return out;
}

// Returns "" when the text is refused, which matches how kCases marks invalid input.
std::string canonicalOf(std::string_view text)
{
    const auto p = parsePattern(text);
    return p ? serialisePattern(*p) : std::string{};
}

// Worked cases: "16beats|" becomes "4bars|" and "2beats|" becomes "half|". Free lengths are
// clamped, so 0.5 beats becomes 1 and 200 beats becomes 32. "96t+12t" becomes "8+1" because 12
// ticks make one unit and both values divide evenly, while "97t" stays in ticks. Blocks sort by
// start and then lane, so filter, mute and repeat at tick 0 are written repeat, mute, filter.
// Unknown variant ids such as "1/5" fall back to their mode's default.
const TextCase kCases[] = {
    // Layers and lengths.
    {"1bar|", "1bar|"},
    {"", ""},
    {"1bar", ""},
    {"half|", "half|"},
    {"2bars|", "2bars|"},
    {"4bars|", "4bars|"},
    {"3bars|", ""},
    {"1Bar|", ""},
    {"3beats|0+16:half:tape", "3beats|0+16:half:tape"},
    {"1.5beats|", "1.5beats|"},
    {"6.75beats|", "6.75beats|"},
    {"16beats|", "4bars|"},
    {"2beats|", "half|"},
    {"0.5beats|", "1beats|"},
    {"200beats|", "32beats|"},
    {"3BEATS|", ""},
    {"beats|", ""},
    // Block order and positions.
    {"1bar|0+8:half:tape,8+8:reverse:half", "1bar|0+8:half:tape,8+8:reverse:half"},
    {"1bar|8+8:reverse:half,0+8:half:tape", "1bar|0+8:half:tape,8+8:reverse:half"},
    {"1bar|0+16:half:tape,0+16:mute:trance1", "1bar|0+16:half:tape,0+16:mute:trance1"},
    {"1bar|0+4:filter:lp,0+4:mute:duck,0+4:repeat:1/4", "1bar|0+4:repeat:1/4,0+4:mute:duck,0+4:filter:lp"},
    {"1bar|97t+11t:repeat:1/32", "1bar|97t+11t:repeat:1/32"},
    {"1bar|96t+12t:repeat:1/32", "1bar|8+1:repeat:1/32"},
    {"1bar|00+1:repeat:1/4", "1bar|0+1:repeat:1/4"},
    {"1bar|191t+1t:repeat:1/4", "1bar|191t+1t:repeat:1/4"},
    {"1bar|0001+1:repeat:1/4", ""},
    {"1bar|0+1+1:repeat:1/4", ""},
    {"1bar|0+t:repeat:1/4", ""},
    {"1bar|0+8:half:tape,", ""},
    {"1bar|0+8:half:tape,,8+8:half:tape", ""},
    {"1bar| 0+8:half:tape", ""},
    {"1bar|0+8:half:tape ", ""},
    {"1bar|0+8:repeat:1/16,4+8:repeat:1/8", ""},
    {"1bar|12+5:repeat:1/16", ""},
    {"1bar|0+0:repeat:1/16", ""},
    {"1bar|0+4:repeat", ""},
    {"1bar|0+4:repeat:1/4:x", ""},
    // Modes and variants; ids are looked up within the block's mode.
    {"1bar|8+8:normal:x", ""},
    {"1bar|8+8:Repeat:1/4", ""},
    {"1bar|8+8:repeat:1/5", "1bar|8+8:repeat:1/16"},
    {"1bar|0+4:scratch:1/2,4+4:stop:tape,8+4:reverse:double,12+4:start:brake",
     "1bar|0+4:scratch:1/2,4+4:stop:tape,8+4:reverse:double,12+4:start:brake"},
    {"1bar|0+4:scratch:1/8-r1/4", "1bar|0+4:scratch:1/8"},
    {"1bar|0+4:stop:", "1bar|0+4:stop:tape"},
    // Speed blocks and their normal form.
    {"1bar|8+8:half:tape-k", "1bar|8+8:half:keep"},
    {"1bar|8+8:half:keep-k", "1bar|8+8:half:keep"},
    {"1bar|8+8:half:0.5", "1bar|8+8:half:tape"},
    {"1bar|8+8:half:0.5-k", "1bar|8+8:half:keep"},
    {"1bar|8+8:half:0.25-k", "1bar|8+8:half:quarter-k"},
    {"1bar|8+8:half:2", "1bar|8+8:half:double"},
    {"1bar|8+8:half:0.370-k", "1bar|8+8:half:0.37-k"},
    {"1bar|8+8:half:0.667", "1bar|8+8:half:0.667"},
    {"1bar|8+8:half:1.005", "1bar|8+8:half:1.005"},
    {"1bar|8+8:half:02.50", "1bar|8+8:half:2.5"},
    {"1bar|8+8:half:0.0504", "1bar|8+8:half:0.05"},
    {"1bar|8+8:half:3", "1bar|8+8:half:3"},
    {"1bar|8+8:half:3.5", ""},
    {"1bar|8+8:half:0.04", ""},
    {"1bar|8+8:half:quarter-k", "1bar|8+8:half:quarter-k"},
    {"1bar|8+8:half:2/3", "1bar|8+8:half:2/3"},
    {"1bar|8+8:half:fast", "1bar|8+8:half:tape"},
    {"1bar|8+8:half:-k", "1bar|8+8:half:tape"},
    // Wet and chance.
    {"1bar|8+8:filter:lp%50?4/4", "1bar|8+8:filter:lp%50?4/4"},
    {"1bar|8+8:filterdrawn:0~192/192~0%5", "1bar|8+8:filterdrawn:0~192/192~0#lpdown%5"},
    {"1bar|8+8:mute:silent%50", ""},
    {"1bar|8+8:mute:silent%100", "1bar|8+8:mute:silent"},
    {"1bar|8+8:filter:lp%0", ""},
    {"1bar|8+8:filter:lp%101", ""},
    {"1bar|8+8:filter:lp%", ""},
    {"1bar|8+8:repeat:1/16?50", "1bar|8+8:repeat:1/16?50"},
    {"1bar|8+8:repeat:1/16?100", "1bar|8+8:repeat:1/16"},
    {"1bar|8+8:repeat:1/16?1+2+3+4/4", "1bar|8+8:repeat:1/16"},
    {"1bar|8+8:repeat:1/16?3+1/4", "1bar|8+8:repeat:1/16?1+3/4"},
    {"1bar|8+8:repeat:1/16?16/16", "1bar|8+8:repeat:1/16?16/16"},
    {"1bar|8+8:repeat:1/16?0", ""},
    {"1bar|8+8:repeat:1/16?101", ""},
    {"1bar|8+8:repeat:1/16?1/17", ""},
    {"1bar|8+8:repeat:1/16?1/1", ""},
    {"1bar|8+8:repeat:1/16?5/4", ""},
    {"1bar|8+8:repeat:1/16?1+/4", ""},
    {"1bar|8+8:repeat:1/16?", ""},
    {"1bar|8+8:filter:lp?50%20", ""},
    // Refresh.
    {"1bar|8+8:repeat:1/16-r1/4", "1bar|8+8:repeat:1/16-r1/4"},
    {"1bar|8+8:repeat:1/8.-r1?2/3", "1bar|8+8:repeat:1/8.-r1?2/3"},
    {"1bar|8+8:repeat:1/16-r1/3", ""},
    {"1bar|8+8:repeat:1/16-r", ""},
    // Curve blocks.
    {"1bar|8+8:custom:0~0/96~96/96~0/192~96@96#repeat-r1/2",
     "1bar|8+8:custom:0~0/96~96/96~0/192~96@96#repeat-r1/2"},
    {"1bar|8+8:custom:0~0/96~96/96~0/96~5/192~96", ""},
    {"1bar|0+16:custom:0~0~10/192~0~20", "1bar|0+16:custom:0~0/192~0"},
    {"1bar|0+8:custom:0~0/192~96#half-r1/4", "1bar|0+8:custom:0~0/192~96#half"},
    {"1bar|0+8:custom:", "1bar|0+8:custom:"},
    {"1bar|0+8:custom:0~0/x~1", ""},
    {"1bar|0+8:custom:0~0/192~0#lpdown", "1bar|0+8:custom:0~0/192~0"},
    {"1bar|0+8:drawn:0~192/192~0#fadeout", "1bar|0+8:drawn:0~192/192~0#fadeout"},
    {"1bar|0+8:drawn:0~192/192~0#repeat-k", "1bar|0+8:drawn:0~192/192~0"},
    {"1bar|0+8:filterdrawn:0~192/192~0#hpup", "1bar|0+8:filterdrawn:0~192/192~0#hpup"},
    {"1bar|0+8:filterdrawn:0~192/192~0#fadeout", "1bar|0+8:filterdrawn:0~192/192~0#lpdown"},
    {"1bar|0+16:custom:0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@12!1",
     "1bar|0+16:custom:0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@12!1"},
    {"1bar|0+16:drawn:0~0/192~192!5", "1bar|0+16:drawn:0~0/192~192"},
    // Slots of several layers.
    {"1bar|0+4:repeat:1/16;half|;3beats|0+16:mute:duck;1bar|0+2:custom:0~0/192~9#g0",
     "1bar|0+4:repeat:1/16;half|;3beats|0+16:mute:duck;1bar|0+2:custom:0~0/192~9#g0"},
    {"1bar|;1bar|;1bar|;1bar|;1bar|", ""},
    {"1bar|;", ""},
    {";1bar|", ""},
    {"1bar|;1bar|0+8:repeat:1/16,4+8:repeat:1/8", ""},
};

// Each input must write back exactly its canonical text, and each refused input must give "".
TEST(PatternText, CasesReadAsTheirCanonicalText)
{
    for (const auto& c : kCases)
        EXPECT_EQ(canonicalOf(c.in), c.canonical) << "text: " << c.in;
}

TEST(PatternText, CanonicalTextsAreFixedPointsAndKeepTheRecord)
{
    for (const auto& c : kCases)
    {
        if (c.canonical.empty())
            continue;
        // The record read from the original input is compared with the record read from its
        // canonical text, so normalising changes the text but never the pattern.
        const auto first = parsePattern(c.in);
        const auto again = parsePattern(c.canonical);
        ASSERT_TRUE(again.has_value()) << c.canonical;
        EXPECT_EQ(serialisePattern(*again), c.canonical);
        // Record equality compares curves by content, as EqualityComparesCurvesByContentNotSlot
        // shows, so differing slot numbers do not fail here.
        EXPECT_TRUE(*first == *again) << c.in;
    }
}

// Texts one edit away from the cases: whatever reads must write a text that reads back
// as the same pattern and writes itself again.
TEST(PatternText, NearbyTextsThatReadAreCanonicalOnceWritten)
{
    // Characters of the pattern syntax, used for one-character edits. The index k == size stands
    // for deleting a character instead.
    constexpr std::string_view kAlphabet = "0189+:,|;t~/@!#%?-.kg";
    int valid = 0;
    for (const auto& c : kCases)
    {
        const std::string base(c.in);
        // The insert position runs up to base.size() inclusive, so characters are also appended at
        // the end.
        for (std::size_t at = 0; at <= base.size(); ++at)
            for (std::size_t k = 0; k <= kAlphabet.size(); ++k)
            {
                std::string edited = base;
                // Three edit kinds: k == size deletes the character at `at` (skipped at the end);
                // an even k inside the text replaces it; otherwise the character is inserted. For
                // example, "1bar|" with at 0 and k 0 becomes "0bar|".
                if (k == kAlphabet.size())
                {
                    if (at == base.size())
                        continue;
                    edited.erase(at, 1);
                }
                else if (at < base.size() && k % 2 == 0)
                    edited[at] = kAlphabet[k];
                else
                    edited.insert(at, 1, kAlphabet[k]);
                // Refused texts are skipped, and only texts that read are counted and checked.
                const auto p = parsePattern(edited);
                if (!p)
                    continue;
                ++valid;
                const std::string written = serialisePattern(*p);
                const auto again = parsePattern(written);
                ASSERT_TRUE(again.has_value()) << edited << " wrote " << written;
                EXPECT_EQ(serialisePattern(*again), written) << edited;
                // The written text must read back as the same record and be a fixed point itself.
                EXPECT_TRUE(*again == *p) << edited;
            }
    }
    // Guards against the edits being refused so often that the round trip is hardly tested.
    EXPECT_GT(valid, 1000);
}

TEST(PatternText, FourLayersKeepTheirOrder)
{
    // The first layer holds its own fields, and the three further layers follow in text order,
    // none with nested layers. Here "half" has length 0, "2bars" has length 2, and "3beats" is
    // freeLength 12 with beats() 3.0.
    const auto p = parsePattern("half|0+4:repeat:1/4;1bar|;2bars|8+8:mute:gate8;3beats|");
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->layers.size(), 3u);
    EXPECT_EQ(p->length, 0);
    EXPECT_EQ(p->blockCount, 1);
    EXPECT_EQ(p->layers[0].length, 1);
    EXPECT_EQ(p->layers[1].length, 2);
    EXPECT_EQ(p->layers[1].blockCount, 1);
    EXPECT_EQ(p->layers[2].freeLength, 12);
    for (const auto& layer : p->layers)
        EXPECT_TRUE(layer.layers.empty());
    EXPECT_DOUBLE_EQ(p->layers[2].beats(), 3.0);
}

TEST(PatternText, FieldsOfAParsedBlock)
{
    // Blocks are sorted, so the 0+4 block written second becomes blocks[0]. Speed 0.37 is stored
    // in thousandths as 370. "?1+3/4" sets the count to 4 and bits 0 and 2 of the mask.
    const auto p = parsePattern("1bar|97t+11t:filter:hpup%40?1+3/4,0+4:half:0.37-k");
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->blockCount, 2);
    const Block& speed = p->blocks[0];
    EXPECT_EQ(speed.mode, modeHalf);
    EXPECT_EQ(speed.speed, 370);
    EXPECT_EQ(speed.keep, 1);
    EXPECT_EQ(speed.variant, 0);
    const Block& filter = p->blocks[1];
    EXPECT_EQ(filter.start, 97);
    EXPECT_EQ(filter.length, 11);
    EXPECT_EQ(filter.mode, modeFilter);
    EXPECT_EQ(filter.variant, 2);
    EXPECT_EQ(filter.wet, 40);
    EXPECT_EQ(filter.chance, (4 << 16) | 0b0101);
}

// 97 one-tick repeat blocks: the 97th is one too many.
TEST(PatternText, AtMost96Blocks)
{
    // Blocks one tick long at ticks 0 to 96 make 97 blocks, which is refused. Cutting at the last
    // ',' leaves 96, which reads.
    std::string text = "1bar|" + joinBlocks(97, [](const std::string& i) { return i + "t+1t:repeat:1/4"; });
    EXPECT_FALSE(parsePattern(text).has_value());
    text = text.substr(0, text.rfind(','));
    const auto p = parsePattern(text);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->blockCount, 96);
}

TEST(PatternText, EqualCurvesShareASlot)
{
    // The first two curves are identical and share one slot. The third differs in one point and
    // gets a second slot.
    const auto p = parsePattern("1bar|0+4:custom:0~0/192~96,4+4:custom:0~0/192~96,8+4:custom:0~0/192~95");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->curveCount, 2);
    EXPECT_EQ(p->blocks[0].variant, p->blocks[1].variant);
    EXPECT_NE(p->blocks[1].variant, p->blocks[2].variant);
}

// With 48 distinct curves stored, a 49th curve block is left out without failing.
TEST(PatternText, CurveBlockWithoutRoomIsLeftOut)
{
    // Each block carries a distinct one-point curve "0~i". The whole text still reads, with the
    // 49th block dropped, giving the same canonical text as the first 48 blocks alone.
    const std::string text =
        "1bar|" + joinBlocks(49, [](const std::string& i) { return i + "t+1t:custom:0~" + i; });
    const auto p = parsePattern(text);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->blockCount, 48);
    EXPECT_EQ(p->curveCount, 48);
    EXPECT_EQ(serialisePattern(*p), canonicalOf(text.substr(0, text.rfind(','))));
}

TEST(CurvePool, FullPoolIsCompactedKeepingOrderAndSlots)
{
    Pattern layer;
    // Fills every slot with a distinct one-point curve. storeCurve returns the slot it used, here
    // the next free one, i.
    for (int i = 0; i < kMaxCurves; ++i)
    {
        Curve c;
        c.pointCount = 1;
        c.points[0].lag = static_cast<std::uint16_t>(i);
        ASSERT_EQ(storeCurve(layer, c), i);
    }
    // Blocks refer to slots 5 and 40 only.
    ASSERT_TRUE(parseBlocksInto(layer, "0+1:custom:0~40,1+1:drawn:0~5"));
    // The block curves equal those already in slots 40 and 5, so they reuse those slots and the
    // pool stays full.
    ASSERT_EQ(layer.curveCount, kMaxCurves);
    EXPECT_EQ(layer.blocks[0].variant, 40);

    Curve fresh;
    fresh.pointCount = 1;
    fresh.points[0].lag = 300;
    // Storing into the full pool first keeps only the used slots, 5 and 40, in their order as
    // slots 0 and 1. The new curve then lands in slot 2, and the blocks' variants are renumbered
    // to match.
    EXPECT_EQ(storeCurve(layer, fresh), 2);
    EXPECT_EQ(layer.curveCount, 3);
    EXPECT_EQ(layer.blocks[0].variant, 1);
    EXPECT_EQ(layer.blocks[1].variant, 0);
    EXPECT_EQ(blockCurve(layer, layer.blocks[0]).points[0].lag, 40);
    EXPECT_EQ(blockCurve(layer, layer.blocks[1]).points[0].lag, 5);
    // Reusing an equal curve never grows the pool.
    EXPECT_EQ(storeCurve(layer, fresh), 2);
    EXPECT_EQ(layer.curveCount, 3);
}

TEST(CurvePool, FullOfUsedCurvesRefuses)
{
    // Every slot is referenced by a block, so compacting frees nothing: storeCurve returns -1 and
    // leaves the pool as it was.
    Pattern layer;
    ASSERT_TRUE(parseBlocksInto(
        layer, joinBlocks(kMaxCurves, [](const std::string& i) { return i + "t+1t:drawn:0~" + i; })));
    Curve fresh;
    fresh.pointCount = 1;
    fresh.points[0].lag = 300;
    EXPECT_EQ(storeCurve(layer, fresh), -1);
    EXPECT_EQ(layer.curveCount, kMaxCurves);
}

TEST(PatternText, EqualityComparesCurvesByContentNotSlot)
{
    // The same blocks with their curves stored in the opposite order.
    auto a = parsePattern("1bar|0+4:custom:0~1,4+4:custom:0~2");
    // b holds the curve "0~2" in slot 0 before its blocks are read, so its curves end up in the
    // reverse slots of those in a.
    Pattern b;
    Curve one;
    one.pointCount = 1;
    one.points[0].lag = 2;
    storeCurve(b, one);
    ASSERT_TRUE(parseBlocksInto(b, "0+4:custom:0~1,4+4:custom:0~2"));
    ASSERT_TRUE(a.has_value());
    EXPECT_NE(a->blocks[0].variant, b.blocks[0].variant);
    EXPECT_TRUE(*a == b);
    EXPECT_EQ(serialisePattern(*a), serialisePattern(b));
}

} // namespace
} // namespace vantrel
