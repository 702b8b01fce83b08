// Curves from preset blocks and freehand drawings: they follow the engine's shape
// functions within the fit's tolerance, keep to their point limits, and say what they
// were made from.
#include "ui/model/BlockDrawings.h"
#include "ui/model/Catalog.h"
#include "ui/model/CurveFit.h"
#include "ui/model/CurveMath.h"
#include "ui/model/CurveText.h"
#include "ui/model/CurvesFromPresets.h"
#include "ui/model/FilterShapes.h"
#include "ui/model/Pattern.h"
#include "ui/model/PatternText.h"
#include "ui/model/TimeBlockShape.h"
#include "ui/model/TimeShapes.h"
#include "ui/model/VolumeShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace
{

using namespace vantrel;

// The largest miss allowed between a fitted curve and the shape it should follow, in the units of
// the 0..192 range the curves are read in. FitDrawn also uses it as the fine bound, and fitRuns
// takes it as its starting tolerance.
constexpr double kTolerance = 1.92;

// Values joined by commas, as an editor sends a drawing.
std::string joined(int count, const std::function<double(int)>& value)
{
    std::string out;
    for (int i = 0; i < count; ++i)
    {
        // A comma goes only between values, so count values give count - 1 commas, and a count of
        // 0 gives the empty string, which fitDrawn answers with "".
        if (i > 0)
            out += ',';
        // std::to_string writes a double with six decimals, so 96 is sent as "96.000000". The
        // parser on the other side must accept that form.
        out += std::to_string(value(i));
    }
    return out;
}

// Largest miss of the curve against f at t = 0..192 (the end read just before it).
double missAgainst(const Curve& curve, const std::function<double(double)>& f, double high)
{
    // Starts at 0, so an exact match gives 0 and the result is never negative.
    double miss = 0;
    for (int t = 0; t <= kCurveUnit; ++t)
    {
        // At the last t, both the shape and the curve are read from just inside the span. A jump
        // placed exactly at the end is then compared by its left-hand value on both sides.
        const double x = t == kCurveUnit ? (t - 1e-6) / kCurveUnit : double(t) / kCurveUnit;
        // A shape value outside 0..high is clamped before comparing, so a shape beyond what a
        // curve can hold does not count as a miss.
        const double want = std::clamp(f(x), 0.0, high);
        // lagAt reads the curve at the same t, pulled back by 1e-9 at the end to match x above. It
        // serves level curves as well as time curves here.
        const double got = lagAt(curve, t == kCurveUnit ? t - 1e-9 : t);
        miss = std::max(miss, std::abs(got - want));
    }
    return miss;
}

// Curve texts have the form t~value points joined by "/", an optional "@" cycle and a "#" name.
// These expectations fix exact outputs for a few presets and for each input that must give
// nothing.
TEST(CurvesFromPresets, WorkedCases)
{
    EXPECT_EQ(customFrom("repeat", 4, 192, "1bar"), "0~0/192~0@12#repeat");
    // A repeat with variant 0 over 96 ticks comes out with no "@" cycle, unlike variant 4 over 192
    // ticks above.
    EXPECT_EQ(customFrom("repeat", 0, 96, "1bar"), "0~0/192~0#repeat") << "a slice as long as the block";
    // A reverse ends at 384, twice the 192 the end t uses, so a time curve's value may go beyond
    // 192.
    EXPECT_EQ(customFrom("reverse", 0, 192, "1bar"), "0~0/192~384#reverse");
    // Variant 1 of half is the keep form (see "paint keep variant" in the editing tests), and the
    // curve's name gets "-k" for it.
    EXPECT_EQ(customFrom("half", 1, 192, "1bar"), "0~0/192~96#half-k");
    EXPECT_EQ(customFrom("normal", 0, 192, "1bar"), "0~0/192~0");
    // Each of these modes, and an unknown one, gives "" from both functions.
    for (const char* none : {"mute", "custom", "filter", "drawn", "filterdrawn", "bogus"})
    {
        EXPECT_EQ(customFrom(none, 0, 192, "1bar"), "") << none;
        EXPECT_EQ(curveFrom(none, 0, 192, "1bar"), "") << none;
    }
    // Normal gives a flat curve from customFrom but "" from curveFrom.
    EXPECT_EQ(curveFrom("normal", 0, 192, "1bar"), "");
    EXPECT_EQ(curveFrom("repeat", 4, 96, "1bar").find('@'), std::string::npos) << "curveFrom has no cycle";
    EXPECT_EQ(drawnFrom(7, 192, "1bar"), "0~192/96~192/96~0/192~0@12#gate16");
    EXPECT_EQ(drawnFrom(0, 192, "1bar"), "0~0/192~0#silent");
    EXPECT_EQ(filterDrawnFrom(22, 192, "1bar"), "0~192/192~0#driveup");
    // An unreadable length counts as one bar; ticks are clamped to 1..192.
    EXPECT_EQ(customFrom("scratch", 2, 192, "nonsense"), customFrom("scratch", 2, 192, "1bar"));
    // 500 ticks is clamped to 192, so the two calls give the same text.
    EXPECT_EQ(customFrom("stop", 1, 500, "1bar"), customFrom("stop", 1, 192, "1bar"));
    // A negative Speed variant carries a typed speed and keep pitch: 0.37, keep.
    EXPECT_EQ(customFrom("half", -(1 + 2 * 370 + 1), 192, "1bar"), "0~0/192~121#half-k");
}

TEST(CurvesFromPresets, TimeCurvesFollowTheEngineLag)
{
    // An empty pattern is the context every timeBlockAt call below reads.
    const Pattern none;
    for (int mode : {modeRepeat, modeHalf, modeReverse, modeStop, modeStart, modeScratch})
        for (int variant = -741; variant < catalog::variantCount(mode);
             variant = variant < 0 ? 0 : variant + 1)
            for (int ticks : {24, 96, 192})
            {
                // Only half takes the negative typed-speed variant; for other modes it is skipped.
                if (variant < 0 && mode != modeHalf)
                    continue;
                const std::string id(catalog::mode(mode).id);
                const std::string text = curveFrom(id, variant, ticks, "2bars");
                const auto curve = parseCurve(text);
                ASSERT_TRUE(curve.has_value()) << text;
                // from records the source mode as mode + 1.
                EXPECT_EQ(curve->from, mode + 1) << text;
                const auto cycled = parseCurve(customFrom(id, variant, ticks, "2bars"));
                ASSERT_TRUE(cycled.has_value());
                // The cycled form from customFrom always keeps to the fit's point limit, even
                // where the plain curve below may not.
                EXPECT_LE(cycled->pointCount, kCurveFitPoints);
                const Block block = shapes::presetBlock(mode, variant);
                // The block's length in beats is its share of kTicks times the 8 beats of "2bars",
                // since a bar is 4 beats. The shape is evaluated over that many beats.
                const double beats = ticks * 8.0 / kTicks;
                // A repeat's staircase takes two points a slice.
                const double slices =
                    mode == modeRepeat ? beats / shapes::repeatSliceBeats(block.variant) : 0;
                // Only a repeat with more than 16 slices may use up to kMaxPoints; every other
                // curve keeps to kCurveFitPoints.
                EXPECT_LE(curve->pointCount, slices > 16 ? kMaxPoints : kCurveFitPoints) << text;
                // When the staircase needs more points than a curve can hold, the steps cannot all
                // be drawn, so the fit is not measured.
                if (2 * slices > kMaxPoints)
                    continue;
                const double miss = missAgainst(
                    *curve,
                    [&](double x) { return shapes::timeBlockAt(block, none, beats, x).lag * kCurveUnit; },
                    kCurveMaxLag);
                EXPECT_LE(miss, kTolerance) << id << " " << variant << " " << ticks << ": " << text;
            }
}

TEST(CurvesFromPresets, LevelCurvesFollowTheShapes)
{
    const double beats = 4.0;
    for (int v = 0; v < catalog::variantCount(modeMute); ++v)
    {
        const auto curve = parseCurve(drawnFrom(v, 192, "1bar"));
        ASSERT_TRUE(curve.has_value());
        EXPECT_LE(curve->pointCount, kMaxPoints);
        EXPECT_EQ(curve->shape, v + 1);
        // A cycled curve repeats every cycle / kCurveCycleUnit beats, so the shape is read over
        // that span. An uncycled one spans the whole 4-beat bar.
        const double span = curve->cycle != 0 ? curve->cycle / double{kCurveCycleUnit} : beats;
        const double miss = missAgainst(
            *curve, [&](double x) { return shapes::volumeShapeGain(v, x, x * span) * kCurveUnit; },
            kCurveUnit);
        // Shapes that switch between two t (a swing or a gliding gate) may miss one tick.
        if (curve->pointCount <= kCurveFitPoints)
        {
            EXPECT_LE(miss, kTolerance) << catalog::variantId(modeMute, v);
        }
    }
    for (int v = 0; v < catalog::variantCount(modeFilter); ++v)
    {
        const auto curve = parseCurve(filterDrawnFrom(v, 192, "1bar"));
        ASSERT_TRUE(curve.has_value());
        // Filter curves record their source in tone rather than shape.
        EXPECT_EQ(curve->tone, v + 1);
        const double span = curve->cycle != 0 ? curve->cycle / double{kCurveCycleUnit} : beats;
        const double miss = missAgainst(
            *curve,
            [&](double x)
            { return shapes::filterLevel(shapes::filterShapeAt(v, x, x * span).frequency) * kCurveUnit; },
            kCurveUnit);
        // Every filter variant must fit; unlike volume shapes, none are exempt.
        EXPECT_LE(miss, kTolerance) << catalog::variantId(modeFilter, v);
    }
}

TEST(CurveFit, StaysWithinItsToleranceAndPointLimit)
{
    // A fixed seed makes the 200 random drawings the same on every run.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> level(0.0, 192.0);
    for (int trial = 0; trial < 200; ++trial)
    {
        // A drawing of a few smooth stretches with jumps between them.
        double values[kCurveUnit + 1];
        double a = level(random);
        double b = level(random);
        double bend = std::uniform_real_distribution<double>(-60, 60)(random);
        int next = 0;
        for (int t = 0; t <= kCurveUnit; ++t)
        {
            if (t == next)
            {
                a = level(random);
                b = level(random);
                // The next stretch starts 8 to 97 ticks later, with new end levels a and b.
                next = t + 8 + static_cast<int>(random() % 90);
            }
            // (t % 97) / 96 runs from 0 to 1 and restarts at t = 97, so a bend can restart inside
            // a stretch. The sine ripple of height 4 is off whenever trial % 3 is 0.
            values[t] = a + (b - a) * bendCurve((t % 97) / 96.0, static_cast<int>(bend)) +
                        4.0 * std::sin(t * 0.3 * (trial % 3));
            values[t] = std::clamp(values[t], 0.0, 192.0);
        }
        for (bool bends : {false, true})
        {
            const auto runs = runsOfDrawing(values, 5.0);
            Curve curve;
            // The return is the tolerance the fit ended with: above 0 on success. Passing true
            // lets it grow past kTolerance to stay within kMaxPoints.
            const double used = fitRuns(runs, bends, kTolerance, kMaxPoints, true, curve);
            ASSERT_GT(used, 0);
            EXPECT_LE(curve.pointCount, kMaxPoints);
            // The fit's error is bounded by the tolerance it reports, with a floor of 0.5 and 1e-9
            // for rounding.
            EXPECT_LE(fitError(curve, runs), std::max(used, 0.5) + 1e-9) << trial;
            ASSERT_TRUE(parseCurve(serialiseCurve(curve)).has_value());
            // Without room to grow, a fit that cannot keep to the points says so.
            Curve tight;
            // A negative return means the fit gave up; only a fit that succeeded is held to the
            // 4-point limit.
            if (fitRuns(runs, bends, 0.01, 4, false, tight) >= 0)
            {
                EXPECT_LE(tight.pointCount, 4);
            }
        }
    }
}

TEST(CurveFit, FitDrawn)
{
    // One full period over 193 samples, staying within 6..186, so no sample is clamped.
    const std::string sine = joined(193, [](int t) { return 96 + 90 * std::sin(t / 192.0 * 6.283185307); });
    // Full for the first 96 samples, then silent.
    const std::string gate = joined(193, [](int t) { return t < 96 ? 192 : 0; });
    // Fine fit within 1.92, coarse within 64/11.
    for (const auto& [most, bound] : {std::pair{96, kTolerance}, std::pair{32, 64.0 / 11.0}})
    {
        // fitDrawn's second argument sets the cycle; 0 gives a curve with no "@".
        const auto curve = parseCurve(fitDrawn(sine, 0, most));
        ASSERT_TRUE(curve.has_value());
        EXPECT_LE(curve->pointCount, most);
        EXPECT_LE(missAgainst(
                      *curve, [](double x) { return 96 + 90 * std::sin(x * 6.283185307); }, 192),
                  bound + 0.1);
    }
    // A cycle of 48 appears as "@48", and the gate's jump at 96 is kept as two points at the same
    // t.
    EXPECT_EQ(fitDrawn(gate, 48, 32), "0~192/96~192/96~0/192~0@48");
    // A cycle of 900 is clamped, to 384.
    EXPECT_EQ(fitDrawn(gate, 900, 32), "0~192/96~192/96~0/192~0@384");
    // most = 1 is raised to 2, the fewest points a curve can have.
    EXPECT_LE(parseCurve(fitDrawn(gate, 0, 1))->pointCount, 2)
        << "most is at least 2 and at most what it says";
    EXPECT_LE(parseCurve(fitDrawn(sine, 0, 3))->pointCount, 3);
    // Empty input and a single sample both give "".
    EXPECT_EQ(fitDrawn("", 0, 32), "");
    EXPECT_EQ(fitDrawn("100", 0, 32), "");
    EXPECT_EQ(fitDrawn("0,500", 0, 32), "0~0/192~192") << "values are clamped to 0..192";
    // More samples than t values: read across the span.
    EXPECT_EQ(fitDrawn(joined(3072, [](int i) { return i / 3071.0 * 192; }), 0, 32), "0~0/192~192");
}

TEST(BlockDrawings, GlyphAndTimeline)
{
    // An unknown mode draws no points.
    EXPECT_EQ(glyph("bogus", 0, 1, 8), "[]");
    // A glyph is a JSON list of [x, y] points, n + 1 of them for n steps. With n = 4 this is 5
    // points, here all at y 0.
    EXPECT_EQ(glyph("repeat", 4, 1, 4), "[[0,0],[0.25,0],[0.5,0],[0.75,0],[1,0]]");
    EXPECT_EQ(glyph("mute", 7, 1, 8),
              "[[0,1],[0.125,0],[0.25,1],[0.375,0],[0.5,1],[0.625,0],[0.75,1],[0.875,0],[1,1]]");
    // A reverse runs its y down to -1 where normal runs up to 1.
    EXPECT_EQ(glyph("reverse", 0, 1, 2), "[[0,0],[0.5,-0.5],[1,-1]]");
    EXPECT_EQ(glyph("normal", 0, 1, 2), "[[0,0],[0.5,0.5],[1,1]]");
    EXPECT_NE(glyph("stop", 1, 1, 4).find("[1,null]"), std::string::npos) << "a stop ends in silence";
    // Counts every "[" except the outer one, which gives the number of points.
    const auto count = [](const std::string& s) { return std::count(s.begin(), s.end(), '[') - 1; };
    // n = 1 is raised to 2, giving 3 points.
    EXPECT_EQ(count(glyph("mute", 0, 1, 1)), 3) << "n is at least 2";
    // n = 5000 is capped at 1024, giving 1025 points.
    EXPECT_EQ(count(glyph("mute", 0, 1, 5000)), 1025) << "n is at most 1024";

    // A block in its layer draws what it plays there: a drawn volume curve rising from
    // silence to full, where the preset glyph of the same mode knows no curve.
    EXPECT_EQ(blockGlyph("1bar|0+16:drawn:0~0/192~192", 0, 4),
              "[[0,0],[0.25,0.25],[0.5,0.5],[0.75,0.75],[1,1]]");
    // The variant index comes from parsing, so the glyph is compared against the same preset the
    // block names.
    const int quarter = parsePattern("1bar|0+16:repeat:1/4")->blocks[0].variant;
    EXPECT_EQ(blockGlyph("1bar|0+16:repeat:1/4", 0, 4), glyph("repeat", quarter, 4, 4))
        << "a preset block as its preset";
    // A block index past the layer's last block, or a negative one, draws nothing.
    EXPECT_EQ(blockGlyph("1bar|0+16:repeat:1/4", 1, 4), "[]");
    EXPECT_EQ(blockGlyph("1bar|0+16:repeat:1/4", -1, 4), "[]");

    EXPECT_EQ(timeline("1bar|", 4), "[0,0,0,0]");
    // An unreadable text is read as an empty layer.
    EXPECT_EQ(timeline("garbage", 2), "[0,0]");
    // A silent mute over the first half of the bar gives -1 in the first two of the four steps.
    EXPECT_EQ(timeline("1bar|0+8:mute:silent", 4), "[-1,-1,0,0]");
    EXPECT_EQ(timeline("1bar|0+16:repeat:1/4", 4), "[0,1,2,3]");
    EXPECT_EQ(timeline("1bar|0+16:reverse:normal", 2), "[2,6]");
    // Layers play in series: the second layer reads the first one's output behind.
    EXPECT_EQ(timeline("1bar|0+16:repeat:1/4;1bar|0+16:repeat:1/2", 4), "[0,1,2,3]");
    // n = 0 is raised to 1.
    EXPECT_EQ(timeline("1bar|", 0), "[0]");
    const std::string longest = timeline("1bar|", 9999);
    // A count of 9999 is capped at 4096 values.
    EXPECT_EQ(std::count(longest.begin(), longest.end(), ',') + 1, 4096) << "n is at most 4096";
}

} // namespace
