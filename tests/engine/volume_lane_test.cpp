#include "engine/VolumeLane.h"

#include "ui/model/Catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace vantrel
{
namespace
{

constexpr double kRate = 48000.0;
constexpr double kBeat = 24000.0; // samples per beat at 120 BPM
constexpr int kSlew = 96;         // 2 ms at 48 kHz

Block volumeBlock(std::string_view id)
{
    Block b;
    b.mode = modeMute;
    b.variant = static_cast<std::uint8_t>(catalog::variantIndex(modeMute, id));
    return b;
}

/** Gains of a block played from its start over `samples` samples. */
std::vector<float> play(std::string_view id, double beats, int samples, double startProgress = 0.0)
{
    VolumeLane lane;
    lane.prepare(kRate);
    lane.start(volumeBlock(id), Curve{}, startProgress, beats, beats * kBeat, false);
    std::vector<float> gains;
    for (int i = 0; i < samples; ++i)
        gains.push_back(lane.next().mixed);
    return gains;
}

TEST(VolumeLane, Gate16OverOneBeatWithEdgesSlewedOverTwoMilliseconds)
{
    const auto g = play("gate16", 1.0, static_cast<int>(kBeat));
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        const int on = quarter * 6000; // each 1/4 beat
        const int off = on + 3000;     // closes after 1/8 beat
        if (quarter > 0)
        {
            EXPECT_NEAR(g[on], 1.0f / kSlew, 1e-5) << quarter; // opening starts on the 16th
            EXPECT_NEAR(g[on + kSlew / 2 - 1], 0.5f, 1e-5) << quarter;
        }
        EXPECT_NEAR(g[on + kSlew - 1], 1.0f, 1e-5) << quarter;
        EXPECT_EQ(g[off - 1], 1.0f) << quarter;
        EXPECT_NEAR(g[off], 1.0f - 1.0f / kSlew, 1e-5) << quarter;
        EXPECT_NEAR(g[off + kSlew - 1], 0.0f, 1e-5) << quarter;
        EXPECT_EQ(g[on + 5999], 0.0f) << quarter;
    }
    EXPECT_EQ(g[0], 1.0f); // a voice starts at its shape's value, without a slew
}

TEST(VolumeLane, PumpReachesFullLevelSevenTenthsOfABeatAfterEachBeat)
{
    const auto g = play("pump", 2.0, static_cast<int>(2 * kBeat));
    for (int beat = 0; beat < 2; ++beat)
    {
        const int full = beat * 24000 + 16800; // 0.7 beat
        EXPECT_LT(g[full - 200], 0.9999f) << beat;
        for (int i = full; i < (beat + 1) * 24000; ++i)
            ASSERT_EQ(g[i], 1.0f) << beat << " " << i;
    }
    EXPECT_EQ(g[0], 0.0f);
    EXPECT_NEAR(g[24000], 1.0f - 1.0f / kSlew, 1e-5); // the next beat ducks again, slewed
}

TEST(VolumeLane, EnteredPartWayStartsAtTheShapeValueThere)
{
    // Entered 0.65 beat into a gate16 block: the gate is shut there, and the gain
    // starts at 0 rather than sliding down from 1.
    auto g = play("gate16", 1.0, 10, 0.65);
    EXPECT_EQ(g[0], 0.0f);
    g = play("fadeout", 2.0, 10, 0.5);
    EXPECT_NEAR(g[0], 0.25f, 1e-6);
}

TEST(VolumeLane, CrossfadeCarriesTheOutgoingVoiceOn)
{
    const int fade = 200;
    VolumeLane lane;
    lane.prepare(kRate);
    lane.setCrossfadeLength(fade);
    EXPECT_TRUE(lane.neutral());
    lane.start(volumeBlock("fadeout"), Curve{}, 0.0, 1.0, kBeat, false);
    EXPECT_FALSE(lane.neutral());
    for (int i = 0; i < 1000; ++i)
        lane.next();

    // The block ends: the no-block voice fades in over the crossfade while the fade
    // out keeps running underneath.
    lane.startNone(true);
    for (int r = fade; r > 0; --r)
    {
        const auto g = lane.next();
        const double elapsed = 1000 + (fade - r);
        const double outgoing = std::pow(1.0 - elapsed / kBeat, 2.0);
        const double w = 0.5 - 0.5 * std::cos(std::numbers::pi * (1.0 - static_cast<double>(r) / fade));
        EXPECT_EQ(g.current, 1.0f);
        EXPECT_NEAR(g.outgoing, outgoing, 1e-5);
        EXPECT_NEAR(g.weight, w, 1e-6);
        EXPECT_NEAR(g.mixed, outgoing + (1.0 - outgoing) * w, 1e-5);
    }
    const auto after = lane.next();
    EXPECT_EQ(after.mixed, 1.0f);
    EXPECT_TRUE(lane.neutral());

    // Without a crossfade (a dip hides the change) the new gain applies at once.
    lane.start(volumeBlock("silent"), Curve{}, 0.0, 1.0, kBeat, false);
    EXPECT_EQ(lane.next().mixed, 0.0f);
    lane.startNone(false);
    EXPECT_EQ(lane.next().mixed, 1.0f);
}

TEST(VolumeLane, AChangeInsideACrossfadeGoesOnFromTheGainHeard)
{
    // A transport start on a bar line after a shut gate at the pattern's end: the gate
    // starts (fading in from no block), and 8 samples later it ends again.
    const int fade = 96;
    VolumeLane lane;
    lane.prepare(kRate);
    lane.setCrossfadeLength(fade);
    lane.start(volumeBlock("silent"), Curve{}, 0.0, 1.0, kBeat, true);
    float last = 1.0f;
    float lowest = 1.0f;
    for (int i = 0; i < 8 + 2 * fade; ++i)
    {
        if (i == 8)
            lane.startNone(true);
        const float g = lane.next().mixed;
        // Each step within the crossfade's and the slew's own pace: no jump.
        ASSERT_LE(std::abs(g - last), 2.0f / kSlew) << "sample " << i;
        last = g;
        lowest = std::min(lowest, g);
    }
    EXPECT_EQ(last, 1.0f);
    EXPECT_LT(lowest, 0.99f); // the gate was heard, briefly
}

TEST(VolumeLane, DrawnCurveWithCycle)
{
    Curve saw;
    saw.pointCount = 2;
    saw.points[0] = {0, 192, 0};
    saw.points[1] = {192, 0, 0};
    saw.cycle = 12; // a quarter beat
    Block drawn;
    drawn.mode = modeDrawn;
    VolumeLane lane;
    lane.prepare(kRate);
    lane.start(drawn, saw, 0.0, 1.0, kBeat, false);
    std::vector<float> g;
    for (int i = 0; i < 12000; ++i)
        g.push_back(lane.next().mixed);
    EXPECT_EQ(g[0], 1.0f);
    EXPECT_NEAR(g[3000], 0.5f, 1e-4);
    EXPECT_NEAR(g[5999], 0.0f, 1e-3);
    // The jump back up is slewed over 2 ms, until it meets the falling curve.
    EXPECT_NEAR(g[6000 + kSlew - 1], 1.0 - (kSlew - 1) / 6000.0, 1e-4);
    EXPECT_LT(g[6000 + kSlew / 2], 0.6f);
}

} // namespace
} // namespace vantrel
