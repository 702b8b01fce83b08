// Curve texts, normalisation by mode, and the values a curve takes.
#include "ui/model/CurveMath.h"
#include "ui/model/CurveText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace vantrel
{
namespace
{

// One curve text and the text it must serialise to after a parse without a mode.
struct CurveCase
{
    std::string_view in;
    std::string_view canonical; // "" when invalid
};

// Texts read without a mode: tags keep every field they name.
const CurveCase kCurves[] = {
    {"", ""},
    {"0~0/192~0", "0~0/192~0"},
    {"0~0~10/192~0~20", "0~0/192~0"},                               // flat line and last point
    {"0~0~10/96~50~5/96~10~7/192~0", "0~0~10/96~50/96~10~7/192~0"}, // bend before a jump
    {"0~0~-150/192~192", "0~0~-100/192~192"},
    {"0~0~-0/192~192", "0~0/192~192"},
    {"0~0/500~999", "0~0/192~384"},
    {"0~0/96~96/96~0/192~96@96", "0~0/96~96/96~0/192~96@96"},
    {"0~0@500", "0~0@384"},
    {"0~0!5", "0~0!5"},
    {"0~0!2.5", "0~0!2.5"},
    {"0~0!0.5", "0~0!0.5"},
    {"0~0!101", "0~0!100"},
    {"0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@96!5",
     "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@96!5"},
    {"0~0#half-g16", "0~0#half-g16"},
    {"0~0#half-g4-k", "0~0#half-g4-k"},
    {"0~0#g0", "0~0#g0"},
    {"0~0#g20", "0~0#g16"},
    {"0~0#custom-k", "0~0#custom-k"},
    {"0~0#custom-g4-k", "0~0#custom-g4-k"},
    {"0~0#repeat-g1", "0~0#repeat"},
    {"0~0#fadeout", "0~0#fadeout"},
    {"0~0#lpdown", "0~0#lpdown"},
    {"0~0#crushwob8", "0~0#crushwob8"},
    // Invalid texts.
    {"0~0/96~1/96~2/96~3", ""},
    {"96~0/95~0", ""},
    {"0~0/", ""},
    {"0", ""},
    {"0~0~1~2", ""},
    {"1000~0", ""},
    {"0~-5", ""},
    {"0~0~-", ""},
    {"0~0@0", ""},
    {"0~0@", ""},
    {"0~0!0", ""},
    {"0~0!.5", ""},
    {"0~0!1.25", ""},
    {"0~0 /192~0", ""},
};

// Besides the cases spelled out in the table, parsing clamps rather than rejects: 500~999 becomes
// 192~384, @500 becomes @384, !101 becomes !100, a bend of -150 becomes -100 and g20 becomes g16.
TEST(CurveText, CasesReadAsTheirCanonicalText)
{
    // Empty text parses to a curve with no points, not a failure, so it is checked apart:
    // elsewhere in the table an empty canonical means invalid.
    for (const auto& c : kCurves)
    {
        const auto curve = parseCurve(c.in);
        if (c.in.empty())
        {
            ASSERT_TRUE(curve.has_value());
            EXPECT_EQ(curve->pointCount, 0);
            continue;
        }
        // An invalid text maps to "", so one comparison covers both outcomes.
        EXPECT_EQ(curve ? serialiseCurve(*curve) : std::string{}, c.canonical) << "curve: " << c.in;
        if (curve)
        {
            // Parsing the canonical text again yields an equal curve, so normalising once is
            // enough.
            const auto again = parseCurve(c.canonical);
            ASSERT_TRUE(again.has_value()) << c.canonical;
            EXPECT_TRUE(*again == *curve) << c.canonical;
        }
    }
}

// Builds 97 points at t = 0 to 96, one over the limit. Cutting at the last '/' drops "/96~0" and
// leaves exactly 96, which parses.
TEST(CurveText, NinetySixPointsAtMost)
{
    std::string text = "0~0";
    for (int i = 1; i < 97; ++i)
    {
        text += '/';
        text += std::to_string(i) + "~0";
    }
    EXPECT_FALSE(parseCurve(text).has_value());
    const auto curve = parseCurve(text.substr(0, text.rfind('/')));
    ASSERT_TRUE(curve.has_value());
    EXPECT_EQ(curve->pointCount, 96);
}

TEST(CurveText, TagFields)
{
    // Tag fields hold an index plus one, leaving 0 for none: half is mode 2 and gives from 3. The
    // fine field holds twice the text value, so "!2.5" reads as 5.
    const auto c = parseCurve("0~0#half-g4-k");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->from, 3); // half is mode 2
    EXPECT_EQ(c->glide, 4);
    EXPECT_EQ(c->keep, 1);
    const auto f = parseCurve("0~0#hpup");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->tone, 3); // hpup is filter variant 2
    const auto d = parseCurve("0~0!2.5#fadeout");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->shape, 3);
    EXPECT_EQ(d->fine, 5);
}

struct NormaliseCase
{
    int mode;
    std::string_view in;
    std::string_view out;
};

TEST(CurveText, NormalisingKeepsOnlyWhatTheModeUses)
{
    // Custom keeps fine, time tags, glide and keep but drops mute and filter presets. Drawn keeps
    // only a mute preset. Filterdrawn always ends with a filter tag, and lpdown replaces a missing
    // or non-filter one.
    const NormaliseCase cases[] = {
        {modeCustom, "0~0!5#half-g4-k", "0~0!5#half-g4-k"},
        {modeCustom, "0~0#fadeout", "0~0"},
        {modeCustom, "0~0#hpup", "0~0"},
        {modeDrawn, "0~0!5#half-g4-k", "0~0"},
        {modeDrawn, "0~0#fadeout", "0~0#fadeout"},
        {modeFilterDrawn, "0~0#hpup", "0~0#hpup"},
        {modeFilterDrawn, "0~0", "0~0#lpdown"},
        {modeFilterDrawn, "0~0#fadeout", "0~0#lpdown"},
    };
    for (const auto& c : cases)
    {
        auto curve = parseCurve(c.in);
        ASSERT_TRUE(curve.has_value());
        normaliseCurve(*curve, c.mode);
        EXPECT_EQ(serialiseCurve(*curve), c.out) << c.in << " as mode " << c.mode;
    }
}

// The values fit (e^(kx) − 1) / (e^k − 1) with k = bend / 10. Bend 10 at x = 0.5 gives (e^0.5 − 1)
// / (e − 1). x is clamped to 0..1, so -0.2 gives 0 and 1.5 gives 1, and a bend of 0 is the
// straight line x.
TEST(CurveMath, BendedLines)
{
    EXPECT_DOUBLE_EQ(bendCurve(0.5, 0), 0.5);
    EXPECT_DOUBLE_EQ(bendCurve(-0.2, 0), 0.0);
    EXPECT_DOUBLE_EQ(bendCurve(1.5, 30), 1.0);
    EXPECT_NEAR(bendCurve(0.5, 10), (std::exp(0.5) - 1) / (std::exp(1.0) - 1), 1e-12);
    EXPECT_NEAR(bendCurve(0.25, -20), (std::exp(-0.5) - 1) / (std::exp(-2.0) - 1), 1e-12);
    EXPECT_DOUBLE_EQ(bendCurve(0.0, 55), 0.0);
    EXPECT_DOUBLE_EQ(bendCurve(1.0, -55), 1.0);
    // The slope uses the same clamp: at x = 2 with bend 10 it gives e / (e − 1), the value at x =
    // 1, not e² / (e − 1).
    EXPECT_DOUBLE_EQ(bendSlope(0.3, 0), 1.0);
    EXPECT_NEAR(bendSlope(0.0, 10), 1.0 / (std::exp(1.0) - 1), 1e-12);
    EXPECT_NEAR(bendSlope(2.0, 10), std::exp(1.0) / (std::exp(1.0) - 1), 1e-12);
    // The slope is the derivative of the bent line.
    const double h = 1e-6;
    EXPECT_NEAR(bendSlope(0.4, -37), (bendCurve(0.4 + h, -37) - bendCurve(0.4 - h, -37)) / (2 * h), 1e-6);
}

TEST(CurveMath, LagAtFollowsPointsJumpsAndBends)
{
    // A ramp from 48~10 to 96~192, a jump to 0, then a rise to 192~96. At 72, halfway up the first
    // line, the lag is 10 + (192 − 10) / 2 = 101. At t = 96 the jump's second point wins, and at
    // 144 the lag is halfway from 0 to 96, which is 48.
    const auto jump = parseCurve("48~10/96~192/96~0/192~96");
    ASSERT_TRUE(jump.has_value());
    EXPECT_DOUBLE_EQ(lagAt(*jump, 0), 10);   // before the first point
    EXPECT_DOUBLE_EQ(lagAt(*jump, 72), 101); // halfway up the first line
    EXPECT_NEAR(lagAt(*jump, 95.999), 192, 0.01);
    EXPECT_DOUBLE_EQ(lagAt(*jump, 96), 0); // the jump's second point from its t on
    EXPECT_DOUBLE_EQ(lagAt(*jump, 144), 48);
    EXPECT_DOUBLE_EQ(lagAt(*jump, 192), 96);
    EXPECT_DOUBLE_EQ(lagAt(*jump, 300), 96); // after the last point

    const auto bent = parseCurve("0~0~10/192~192");
    ASSERT_TRUE(bent.has_value());
    EXPECT_NEAR(lagAt(*bent, 96), 192 * (std::exp(0.5) - 1) / (std::exp(1.0) - 1), 1e-9);

    // A curve with no points reads 0 everywhere, and a single point holds its lag at every t.
    EXPECT_DOUBLE_EQ(lagAt(Curve{}, 50), 0);
    const auto single = parseCurve("100~7");
    ASSERT_TRUE(single.has_value());
    EXPECT_DOUBLE_EQ(lagAt(*single, 0), 7);
    EXPECT_DOUBLE_EQ(lagAt(*single, 192), 7);
}

} // namespace
} // namespace vantrel
