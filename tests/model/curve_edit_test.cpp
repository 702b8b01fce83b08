// Shape editing in the model: point moves, adds, deletes, bends, spans, options and
// baked repeats on curve texts, and shapes opened from blocks and written back.
#include "text_cases.h"
#include "ui/model/CurveEdit.h"
#include "ui/model/CurveText.h"
#include "ui/model/PatternText.h"
#include "ui/model/ShapeEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace
{

using namespace vantrel;

using Case = test::TextCase;

// Each case pairs a name with a lambda giving an answer text and the text expected.
TEST(CurveEdit, PointEdits)
{
    // Points are written t~lag with an optional bend, joined by "/", and a selection is a comma
    // list of point indices. In "move one", point 1 at 96~96 moved by 12 and 24 lands at 108~120.
    // In "chosen move together", the move of 200 and -60 is cut as a whole to 96 and -48, so 48~48
    // and 96~96 become 144~0 and 192~48. "never a third at one t" stops point 3 at 97, just past
    // the jump pair at 96.
    const Case cases[] = {
        // Moving: one point, the chosen ones together, cut short as a whole.
        {"move one", [] { return movePoints("0~0/96~96/192~0", "drawn", "1", 12, 24); }, "0~0/108~120/192~0"},
        {"move stops at the full level", [] { return movePoints("0~0/96~96/192~0", "drawn", "1", 0, 500); },
         "0~0/96~192/192~0"},
        {"custom lags reach twice", [] { return movePoints("0~0/96~96/192~0", "custom", "1", 0, 500); },
         "0~0/96~384/192~0"},
        {"meeting a point makes a jump", [] { return movePoints("0~0/96~96/192~0", "drawn", "1", 150, 0); },
         "0~0/192~96/192~0"},
        {"never a third at one t", [] { return movePoints("0~0/96~96/96~0/192~50", "drawn", "3", -150, 0); },
         "0~0/96~96/96~0/97~50"},
        {"chosen move together", [] { return movePoints("0~0/48~48/96~96/192~0", "drawn", "2,1", 200, -60); },
         "0~0/144~0/192~48/192~0"},
        {"a point landing on its twin merges",
         [] { return movePoints("0~0/48~48/96~96/144~48/192~10", "drawn", "2,1", 200, -60); },
         "0~0/96~0/144~48/192~10"},
        {"nothing chosen", [] { return movePoints("0~0/192~0", "drawn", "7,x", 10, 10); }, "0~0/192~0"},
        {"invalid curve", [] { return movePoints("0~0/96", "drawn", "0", 10, 10); }, ""},
        // Adding: in order, a bent line split keeps its shape, never three at one t.
        {"add between", [] { return addPoint("0~0/192~192", "drawn", 96, 20); }, "0~0/96~20/192~192"},
        {"add splits a bend", [] { return addPoint("0~0~40/192~192", "drawn", 48, 10); },
         "0~0~10/48~10~30/192~192"},
        {"add makes a jump", [] { return addPoint("0~0/96~96/192~0", "drawn", 96, 0); },
         "0~0/96~96/96~0/192~0"},
        {"add at a jump refused", [] { return addPoint("0~0/96~96/96~0/192~0", "drawn", 96, 50); },
         "0~0/96~96/96~0/192~0"},
        {"add clamps", [] { return addPoint("", "drawn", 300, 300); }, "192~192"},
        // Deleting: the listed points, never the last one.
        {"delete two", [] { return deletePoints("0~0/48~48/96~96/192~0", "1,2"); }, "0~0/192~0"},
        {"delete all refused", [] { return deletePoints("0~0/192~0", "0,1"); }, "0~0/192~0"},
        // Bends: clamped; idle bends on flat lines are not kept.
        {"bend", [] { return bendLine("0~0/192~192", 0, -250); }, "0~0~-100/192~192"},
        {"bend on a flat line", [] { return bendLine("0~0/192~0", 0, 30); }, "0~0/192~0"},
        {"bend the last point", [] { return bendLine("0~0/192~192", 1, 30); }, "0~0/192~192"},
    };
    test::expectTextCases(cases);
}

TEST(CurveEdit, SpansOptionsAndRepeats)
{
    // "span in a ramp" flattens 48..96 to lag 0 and adds jumps from and back to the ramp's own
    // values, 48 and 96. A span at the curve's own level adds points without jumps, and a span
    // from 96 to 96 changes nothing. The text holds half the fine value given, so 5 writes "!2.5".
    // "bake a repeat" with cycle 48 gives levels 0, 48, 96 and 144, each raised by 48 per earlier
    // repeat. A cycle of 3 over 192 ticks means 64 repeats, more than 96 points can hold, so the
    // answer is the refusal "".
    const Case cases[] = {
        // A span becomes a flat step with jumps where the curve was elsewhere.
        {"span in a ramp", [] { return setSpan("0~0/192~192", "custom", 48, 96, 0); },
         "0~0/48~48/48~0/96~0/96~96/192~192"},
        {"span cuts a bend", [] { return setSpan("0~0~40/192~192", "custom", 96, 192, 10); },
         "0~0~20/96~23/96~10/192~10"},
        {"span at the start", [] { return setSpan("0~50/192~50", "custom", 0, 96, 0); },
         "0~0/96~0/96~50/192~50"},
        {"span on its own level", [] { return setSpan("0~50/192~50", "custom", 48, 96, 50); },
         "0~50/48~50/96~50/192~50"},
        {"empty span", [] { return setSpan("0~50/192~50", "custom", 96, 96, 0); }, "0~50/192~50"},
        // Options the text carries.
        {"cycle", [] { return setCurveOption("0~0/192~96", "drawn", "cycle", 24); }, "0~0/192~96@24"},
        {"cycle off", [] { return setCurveOption("0~0/192~96@24", "drawn", "cycle", 0); }, "0~0/192~96"},
        {"fine", [] { return setCurveOption("0~0/192~96", "custom", "fine", 5); }, "0~0/192~96!2.5"},
        {"glide", [] { return setCurveOption("0~0/192~96#repeat", "custom", "glide", 4); },
         "0~0/192~96#repeat-g4"},
        {"fine only on custom", [] { return setCurveOption("0~0/192~96", "drawn", "fine", 5); },
         "0~0/192~96"},
        // Baking: each repeat in its place; a custom lag grows by the repeats before it.
        {"bake a level", [] { return bakeRepeats("0~0/192~192@96", "drawn", 192, "1bar"); },
         "0~0/96~192/96~0/192~192"},
        {"bake a repeat", [] { return bakeRepeats("0~0/192~0@48", "custom", 192, "1bar"); },
         "0~0/48~0/48~48/96~48/96~96/144~96/144~144/192~144"},
        {"bake cuts the last repeat", [] { return bakeRepeats("0~0/192~192@72", "drawn", 96, "1bar"); },
         "0~0/144~192/144~0/192~64"},
        {"bake millisecond lags keep their values",
         [] { return bakeRepeats("0~0/192~100@96!5", "custom", 192, "1bar"); }, "0~0/96~100/96~0/192~100!5"},
        {"bake needs too many points", [] { return bakeRepeats("0~0/96~192/192~0@3", "drawn", 192, "1bar"); },
         ""},
        {"as drawn", [] { return curveJson("0~0~-20/96~96/96~0/192~0@24!5", 4); },
         R"({"points":[[0,0,-20],[96,96,0],[96,0,0],[192,0,0]],"cycle":24,"fine":10,"glide":1,"values":[0,70.18,0,0,0]})"},
        {"invalid for drawing", [] { return curveJson("0~0/96", 4); }, "{}"},
        {"bake without a cycle", [] { return bakeRepeats("0~0/192~192", "drawn", 192, "1bar"); },
         "0~0/192~192"},
    };
    test::expectTextCases(cases);
}

// The second argument is the block's index in the pattern, and start and end are in ticks: "0+4"
// ends at 48, 4 × 12. Block 1, a level, opens the whole run of steps 0 to 6 (72 ticks). The silent
// first 24 ticks scale to 64 of 192, and level50 becomes lag 96. Index 3 of a one-block pattern
// gives "{}".
TEST(ShapeEdit, OpensEveryKindOfBlock)
{
    // A curve block opens its curve; presets are sampled; a level opens its whole run.
    EXPECT_EQ(shapeOf("1bar|0+4:drawn:0~0/192~192", 0),
              R"({"start":0,"end":48,"lane":1,"mode":"drawn","curve":"0~0/192~192"})");
    const std::string fade = shapeOf("1bar|0+4:mute:fadeout", 0);
    EXPECT_EQ(fade.rfind(R"({"start":0,"end":48,"lane":1,"mode":"drawn","curve":"0~192)", 0), 0u) << fade;
    EXPECT_NE(fade.find(R"(/192~0#fadeout"})"), std::string::npos) << fade;
    // The run stops before "8+1:mute:duck", so end is 72 rather than 108.
    EXPECT_EQ(shapeOf("1bar|0+2:mute:silent,2+2:mute:level50,4+2:mute:level50,8+1:mute:duck", 1),
              R"({"start":0,"end":72,"lane":1,"mode":"drawn","curve":"0~0/64~0/64~96/192~96"})");
    EXPECT_EQ(shapeOf("1bar|0+4:repeat:1/16", 0),
              R"({"start":0,"end":48,"lane":0,"mode":"custom","curve":"0~0/192~0@12#repeat"})");
    EXPECT_EQ(shapeOf("1bar|0+4:repeat:1/16", 3), "{}");
}

TEST(ShapeEdit, WritesTheShapeBack)
{
    // setShape takes the pattern, the block's start and end ticks, its lane and the new curve. The
    // block is rewritten as drawn, custom or filterdrawn by lane, with the old variant kept after
    // "#" and trailing options such as "?50" and "%60" kept. A flat curve at 96 turns back into
    // level50. A start that matches no block, or an unparsable curve, leaves the pattern as it
    // was.
    const Case cases[] = {
        {"preset becomes drawn, keeping Plays",
         [] { return setShape("1bar|0+4:mute:fadeout?50", 0, 48, 1, "0~192/96~0/192~96"); },
         "1bar|0+4:drawn:0~192/96~0/192~96#fadeout?50"},
        {"filter keeps wet and tone",
         [] { return setShape("1bar|0+4:filter:lpdown%60", 0, 48, 2, "0~192/192~0"); },
         "1bar|0+4:filterdrawn:0~192/192~0#lpdown%60"},
        {"time block plays as it was drawn from",
         [] { return setShape("1bar|0+4:repeat:1/16-r1/4", 0, 48, 0, "0~0/192~96"); },
         "1bar|0+4:custom:0~0/192~96#repeat-r1/4"},
        {"a run of levels becomes one block",
         [] { return setShape("1bar|0+2:mute:silent,2+2:mute:level50", 0, 48, 1, "0~0/192~192"); },
         "1bar|0+4:drawn:0~0/192~192#silent"},
        {"flat at a level turns back into it",
         [] { return setShape("1bar|0+4:drawn:0~0/192~192?50", 0, 48, 1, "0~96/192~96"); },
         "1bar|0+4:mute:level50?50"},
        {"flat elsewhere stays drawn",
         [] { return setShape("1bar|0+4:drawn:0~0/192~192", 0, 48, 1, "0~100/192~100"); },
         "1bar|0+4:drawn:0~100/192~100"},
        {"no block there", [] { return setShape("1bar|0+4:drawn:0~0/192~192", 12, 48, 1, "0~100/192~100"); },
         "1bar|0+4:drawn:0~0/192~192"},
        {"invalid curve", [] { return setShape("1bar|0+4:drawn:0~0/192~192", 0, 48, 1, "0~"); },
         "1bar|0+4:drawn:0~0/192~192"},
    };
    test::expectTextCases(cases);
}

} // namespace

namespace
{

using namespace vantrel;

// Seeded random chains of shape edits: every answer is a canonical curve text (or the
// refusal "" of a bake), and every shape written back leaves a canonical pattern.
TEST(CurveEdit, RandomChainsStayCanonical)
{
    // A fixed seed makes every run replay the same 60 chains of 40 edits, so a failure reproduces.
    std::mt19937 random(20261216);
    // Picks an integer from lo to hi inclusive by taking the random word modulo the range width.
    auto pick = [&](int lo, int hi)
    { return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1)); };
    const char* const modes[] = {"drawn", "filterdrawn", "custom"};
    for (int chain = 0; chain < 60; ++chain)
    {
        // Chains rotate through the three curve modes, so each mode gets 20 chains.
        const std::string mode = modes[chain % 3];
        std::string curve = "0~0/192~192";
        for (int step = 0; step < 40; ++step)
        {
            // curve is always the start text or a text the previous step parsed and asserted, so
            // the optional holds a value.
            const int n = static_cast<int>(parseCurve(curve)->pointCount);
            // The indices run from -1 to the point count, one past the last point, so selections
            // with out-of-range or unparsable entries are exercised alongside real ones.
            const std::string some = std::to_string(pick(-1, n)) + "," + std::to_string(pick(0, n));
            std::string next;
            // A seven-way choice where cases 1 and 2 both add a point, so adds come up twice as
            // often as each other edit.
            switch (random() % 7)
            {
            case 0:
                next = movePoints(curve, mode, some, pick(-200, 200), pick(-400, 400));
                break;
            case 1:
            case 2:
                next = addPoint(curve, mode, pick(-5, 200), pick(-5, 400));
                break;
            case 3:
                next = deletePoints(curve, some);
                break;
            case 4:
                next = bendLine(curve, pick(-1, n), pick(-150, 150));
                break;
            case 5:
                next = setSpan(curve, mode, pick(-5, 200), pick(-5, 200), pick(-5, 400));
                break;
            default:
                // Sets a random cycle, where 0 means none, then bakes it over a random length. An
                // empty answer is a refusal; continue skips to the next step and keeps the
                // previous curve.
                next = bakeRepeats(setCurveOption(curve, mode, "cycle", pick(0, 96)), mode, pick(1, 192),
                                   "1bar");
                if (next.empty())
                    continue;
                break;
            }
            // Canonical means the text parses, serialises back unchanged and has at least one
            // point. A failure prints the text it came from.
            const auto parsed = parseCurve(next);
            ASSERT_TRUE(parsed) << curve << " -> " << next;
            ASSERT_EQ(serialiseCurve(*parsed), next) << curve;
            ASSERT_GE(parsed->pointCount, 1);
            curve = next;
        }
        // The final curve goes into a block at steps 2 to 8, which is ticks 24 to 96, the start
        // and end passed to setShape. The lane per mode follows the catalog: drawn 1, custom 0,
        // filterdrawn 2.
        const std::string text = "1bar|2+6:" + mode + ":" + curve;
        const std::string written = setShape(text, 24, 96,
                                             mode == "drawn"    ? 1
                                             : mode == "custom" ? 0
                                                                : 2,
                                             curve);
        EXPECT_TRUE(parsePattern(written)) << written;
    }
}

} // namespace
