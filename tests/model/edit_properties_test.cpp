// Seeded random edits over every factory pattern: every answer is a canonical pattern
// text, further layers pass through, and an invalid input behaves as "1bar|".
#include "edit_fixtures.h"

#include "ui/model/EditOperations.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using namespace vantrel;

// Mode names drawn uniformly for paint; "bogus" sits among them, so paint is also handed a name
// unlike the other modes these tests use.
const char* const kModes[] = {"normal",  "repeat", "half",   "reverse", "stop",        "start", "mute",
                              "scratch", "custom", "filter", "drawn",   "filterdrawn", "bogus"};
// Curve texts shared by paintCustom, setCurve and setDrawn: plain ramps, steps with a cycle and a
// tag, points with a third field, and "not a curve", which has no curve syntax at all.
const char* const kCurves[] = {"0~0/192~192",
                               "0~0/96~96/96~0/192~96@96#repeat",
                               "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@96!5",
                               "0~0/64~0/192~64#half-g16",
                               "0~192/192~0#fadeout",
                               "0~0/192~192#hpup",
                               "0~0/48~0/48~48/96~48/96~96/144~96/144~144/192~144",
                               "not a curve"};
// Chances for setChance: plain percentages, including 0, 101 and -5 just outside 1 to 100, and
// packed values with a count in the upper 16 bits and a bit mask below, the same form
// FieldsOfAParsedBlock expects for "?1+3/4", which is (4 << 16) | 0b0101.
const std::int32_t kChances[] = {0, 1, 50, 100, 101, (4 << 16) | 7, (4 << 16) | 15, (17 << 16) | 1, -5};

// One random operation on `text`, its arguments drawn from `random`.
std::string randomEdit(const std::string& text, std::mt19937& random)
{
    // Gives an integer from lo to hi inclusive by taking random() modulo the width. For example,
    // pick(-1, 3) takes random() % 5 and adds -1, which gives -1 to 3.
    auto pick = [&](int lo, int hi)
    { return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1)); };
    // An unreadable text counts as 0 blocks, the same as "1bar|". As a result the index range, and
    // so every later draw, matches between the two, which InvalidTextsEditAsTheDefault depends on.
    const int blocks = parsePattern(text) ? parsePattern(text)->blockCount : 0;
    // Reaches one step past each end of the valid block indices, so the edits also see -1 and
    // blocks.
    const int index = pick(-1, blocks);
    // Ticks from -12 to 204 overshoot both ends of 0 to 192, the tick span of one bar shown in the
    // page JSON tests.
    const int a = pick(-12, 204);
    const int b = pick(-12, 204);
    // Drawn before the switch, so every case uses the same number of draws up to the case choice.
    const char* curve = kCurves[random() % std::size(kCurves)];
    // Fourteen branches: 0 to 12 are explicit and 13 falls to the default, setDrawn.
    switch (random() % 14)
    {
    case 0:
        return erase(text, a, b, pick(0, 15));
    case 1:
        return paint(text, a, b, kModes[random() % std::size(kModes)], pick(-2, 40));
    case 2:
        return paintCustom(text, a, b, curve);
    case 3:
        return slice(text, a, pick(0, 7));
    case 4:
        return resize(text, index, a, b);
    case 5:
        // Whatever lift returns from this same text is stamped straight back at a fresh position,
        // which may be outside the pattern.
        return stamp(text, lift(text, a, b, pick(0, 7)), pick(-5, 195));
    case 6:
        return setLength(text, random() % 2 ? "3 bars" : "half");
    case 7:
        return setVariant(text, index, pick(-1, 40));
    case 8:
        return setChance(text, index, kChances[random() % std::size(kChances)]);
    case 9:
        return setWet(text, index, pick(-1, 101));
    case 10:
        return setRefresh(text, index, pick(0, 17));
    case 11:
        // Speeds from -0.1 to 3.5 in steps of 0.001 cross both ends of the range the text cases
        // accept, where 0.04 and 3.5 are refused.
        return setSpeed(text, index, pick(-100, 3500) / 1000.0, random() % 2 == 0);
    case 12:
        return setCurve(text, index, curve);
    default:
        return setDrawn(text, index, curve);
    }
}

// Four hand-written texts (the twenty-block fixture, an empty bar, a free length and three layers)
// followed by every factory row that has text.
std::vector<std::string> startingTexts()
{
    std::vector<std::string> texts{vantrel::test::kTwentyBlocks, "1bar|", "3beats|0+16:half:0.37-k",
                                   "2bars|0+16:mute:gate8;1bar|0+4:repeat:1/16;half|"};
    for (const auto& row : factoryRows())
        if (!row.text.empty())
            texts.emplace_back(row.text);
    return texts;
}

// The layer invariants, checked on the record itself: sorted by start x 3 + lane, no
// overlap within a lane, every block within the pattern, curve blocks on pool slots.
void expectInvariants(const Pattern& layer, const std::string& text)
{
    // An ASSERT failure returns from this helper, so the loop below never reads past the block
    // array.
    ASSERT_LE(layer.blockCount, kMaxBlocks);
    ASSERT_LE(layer.curveCount, kMaxCurves);
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        EXPECT_GE(b.length, 1) << text;
        EXPECT_LE(b.start + b.length, kTicks) << text;
        if (isCurveMode(b.mode))
        {
            // A curve-mode block names its pool slot through variant, so the slot must be below
            // curveCount.
            EXPECT_LT(b.variant, layer.curveCount) << text;
        }
        if (i > 0)
        {
            const Block& a = layer.blocks[static_cast<std::size_t>(i - 1)];
            // The sort key puts lanes in order within a start. For example, start 4 in lane 2
            // gives 14, which sorts before start 5 in lane 0, which gives 15.
            EXPECT_LE(a.start * 3 + laneOf(a.mode), b.start * 3 + laneOf(b.mode)) << text;
        }
        // Every earlier block is compared, not just the neighbour, because blocks in other lanes
        // can sit between two blocks of one lane.
        for (int j = 0; j < i; ++j)
        {
            const Block& a = layer.blocks[static_cast<std::size_t>(j)];
            if (laneOf(a.mode) == laneOf(b.mode))
            {
                // Blocks in the same lane may touch but may not overlap: the earlier one ends at
                // or before the later one starts.
                EXPECT_LE(a.start + a.length, b.start) << text;
            }
        }
    }
}

// Returns everything from the first ';' on, ';' included, or "" for a one-layer text. Equal
// results therefore mean the further layers are identical byte for byte.
std::string afterFirstLayer(const std::string& text)
{
    const auto at = text.find(';');
    return at == std::string::npos ? std::string{} : text.substr(at);
}

TEST(EditProperties, RandomEditsKeepTextsCanonical)
{
    // A fixed seed makes any failing chain reproduce exactly.
    std::mt19937 random(20261216);
    int edits = 0;
    for (const auto& start : startingTexts())
    {
        std::string text = start;
        // Taken once from the starting text, so a change to the further layers at any step of the
        // chain fails, even if later steps would undo it.
        const std::string layers = afterFirstLayer(start);
        // A chain of edits, each on the previous answer, explores states no table lists.
        for (int step = 0; step < 40; ++step, ++edits)
        {
            const std::string next = randomEdit(text, random);
            const auto parsed = parsePattern(next);
            ASSERT_TRUE(parsed.has_value()) << text << " -> " << next;
            // A text that reads but writes back differently is not canonical.
            ASSERT_EQ(serialisePattern(*parsed), next) << "not canonical, from " << text;
            expectInvariants(*parsed, next);
            ASSERT_EQ(afterFirstLayer(next), layers) << "further layers changed, from " << text;
            text = next;
        }
    }
    // Each starting text adds 40 edits, so this fails only if startingTexts lists 25 texts or
    // fewer.
    EXPECT_GT(edits, 1000);
}

TEST(EditProperties, InvalidTextsEditAsTheDefault)
{
    // Empty, no '|', unreadable, a trailing comma, and five layers, which the text cases refuse.
    const char* const invalid[] = {"", "1bar", "garbage", "1bar|0+8:half:tape,",
                                   "1bar|;1bar|;1bar|;1bar|;1bar|"};
    std::mt19937 random(7);
    for (const char* text : invalid)
        for (int i = 0; i < 50; ++i)
        {
            // Both generators start from one seed, so the two calls draw identical arguments and
            // must give identical answers.
            const auto seed = random();
            std::mt19937 first(seed);
            std::mt19937 second(seed);
            EXPECT_EQ(randomEdit(text, first), randomEdit("1bar|", second)) << text;
        }
}

} // namespace
