// Read advance and gain of the time modes, and the lag and speed of custom curves.
#include "ui/model/CurveText.h"
#include "ui/model/TimeShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vantrel
{
namespace
{

TEST(TimeShapes, RepeatSlicesFollowTempoWithAFloorOf32Samples)
{
    const struct
    {
        int variant;
        double rate;
        double tempo;
        long long slice;
    } cases[] = {
        {6, 48000.0, 120.0, 1500},                          // 1/64
        {6, 48000.0, 999.0, 180},   {6, 8000.0, 999.0, 32}, // 30 samples, raised to the floor
        {4, 48000.0, 120.0, 6000},                          // 1/16
        {7, 48000.0, 120.0, 8000},                          // 1/8T
        {99, 48000.0, 120.0, 6000},                         // out of range reads as 1/16
    };
    for (const auto& c : cases)
        EXPECT_EQ(shapes::repeatSliceSamples(c.variant, c.rate * 60.0 / c.tempo), c.slice) << c.variant;
}

TEST(TimeShapes, DoubleSpeedGlidesFromOneAndLandsInTime)
{
    // One beat at 120 BPM and 48 kHz after a block at normal speed.
    const double q = 24000.0;
    const auto plan = shapes::planSpeed(2.0, false, 1.0, q, q);
    EXPECT_DOUBLE_EQ(plan.glideLength, 6000.0); // a quarter beat
    EXPECT_NEAR(plan.landing, -21000.0, 1e-9);
    EXPECT_NEAR(shapes::speedAdvance(plan, 0.0), -21000.0, 1e-9); // reads 21 000 samples back
    EXPECT_NEAR(shapes::speedAdvance(plan, q), q, 1e-6);          // and is back in time at the end
    EXPECT_DOUBLE_EQ(shapes::speedAt(plan, 0.0), 1.0);
    EXPECT_NEAR(shapes::speedAt(plan, 3000.0), 1.5, 1e-12);
    EXPECT_DOUBLE_EQ(shapes::speedAt(plan, 6000.0), 2.0);
    // The advance's slope is the reported speed.
    for (double t : {100.0, 2500.0, 5999.0, 9000.0})
        EXPECT_NEAR(shapes::speedAdvance(plan, t + 0.5) - shapes::speedAdvance(plan, t - 0.5),
                    shapes::speedAt(plan, t), 1e-6);
}

TEST(TimeShapes, SlowSpeedsGlideFromTheReplacedTapeSpeedAndNeverReadAhead)
{
    // A half-speed block after a quarter-speed tape block glides up from 0.25, not from 1.
    const auto plan = shapes::planSpeed(0.5, false, 0.25, 48000.0, 24000.0);
    EXPECT_DOUBLE_EQ(shapes::speedAt(plan, 0.0), 0.25);
    EXPECT_DOUBLE_EQ(plan.landing, 0.0);
    const auto fromFast = shapes::planSpeed(0.5, false, 3.0, 48000.0, 24000.0);
    for (double t = 0; t < 48000; t += 500)
        EXPECT_LE(shapes::speedAdvance(fromFast, t), t);
    // Keep pitch does not glide: it plays its speed from the start.
    const auto keep = shapes::planSpeed(0.5, true, 1.0, 48000.0, 24000.0);
    EXPECT_EQ(keep.glideLength, 0.0);
    EXPECT_DOUBLE_EQ(shapes::speedAt(keep, 0.0), 0.5);
}

TEST(TimeShapes, StopFadesBelowSpeedPointOneFiveAndIsSilentBelowPointZeroThree)
{
    const double length = 48000.0;
    for (int variant : {0, 1, 2})
    {
        const double p = shapes::stopStartPower(variant);
        for (double t = 1; t < length; t += 37)
        {
            const double c = t / length;
            const double speed = 1.0 - std::pow(c, p);
            const double gain = shapes::stopGain(t, length, 0.0, p);
            const double expected = speed >= 0.15 ? 1.0 : speed <= 0.03 ? 0.0 : 0.5;
            if (expected == 0.5)
            {
                EXPECT_TRUE(gain > 0.0 && gain < 1.0) << variant << " " << t;
            }
            else
            {
                EXPECT_DOUBLE_EQ(gain, expected) << variant << " " << t;
            }
            // The advance slows with the speed.
            EXPECT_NEAR(shapes::stopAdvance(t + 0.5, length, 0.0, p) -
                            shapes::stopAdvance(t - 0.5, length, 0.0, p),
                        speed, 1e-3);
        }
        EXPECT_EQ(shapes::stopGain(length, length, 0.0, p), 0.0);
    }
    EXPECT_DOUBLE_EQ(shapes::stopStartPower(1), std::pow(2.0, -1.2)); // "tape"
    EXPECT_DOUBLE_EQ(shapes::stopStartPower(9), std::pow(2.0, -1.2)); // out of range reads as "tape"
}

TEST(TimeShapes, StartSpeedsUpFromAHaltAndPlaysOnAtSpeedOne)
{
    const double length = 24000.0;
    const double p = shapes::stopStartPower(2);
    EXPECT_EQ(shapes::startGain(0.0, length, 0.0, p), 0.0);
    EXPECT_EQ(shapes::startGain(length, length, 0.0, p), 1.0);
    for (double t : {1000.0, 12000.0, 23000.0, 30000.0})
    {
        const double speed = t >= length ? 1.0 : std::pow(t / length, 1.0 / p);
        EXPECT_NEAR(shapes::startAdvance(t + 0.5, length, 0.0, p) -
                        shapes::startAdvance(t - 0.5, length, 0.0, p),
                    speed, 1e-3);
    }
    // Entered half-way, it starts from where the curve is.
    EXPECT_DOUBLE_EQ(shapes::startAdvance(0.0, length, 0.5, p), 0.0);
    EXPECT_NEAR(shapes::startAdvance(1.0, length, 0.5, p), std::pow(0.5, 1.0 / p), 1e-3);
}

TEST(TimeShapes, ScratchIsSilentAtItsTurningPoints)
{
    const double omega = shapes::scratchOmega(2, 24000.0); // 1/8: half a beat
    EXPECT_DOUBLE_EQ(omega, 2.0 * M_PI / 12000.0);
    const double quarter = 3000.0; // cos(omega t) = 0: the read turns round
    EXPECT_EQ(shapes::scratchGain(omega, quarter), 0.0);
    EXPECT_EQ(shapes::scratchGain(omega, 3 * quarter), 0.0);
    for (double t = 0; t < 12000; t += 11)
    {
        const double speed = std::abs(std::cos(omega * t));
        if (speed < 0.04)
        {
            EXPECT_EQ(shapes::scratchGain(omega, t), 0.0) << t;
        }
        if (speed >= 0.2)
        {
            EXPECT_EQ(shapes::scratchGain(omega, t), 1.0) << t;
        }
    }
    EXPECT_NEAR(shapes::scratchAdvance(omega, quarter), 1.0 / omega, 1e-9); // furthest ahead
    EXPECT_DOUBLE_EQ(shapes::scratchOmega(0, 10.0), 2.0 * M_PI / 64.0);     // periods below 64 samples
}

Curve curveFrom(const std::string& text)
{
    const auto curve = parseCurve(text);
    EXPECT_TRUE(curve.has_value()) << text;
    return curve ? *curve : Curve{};
}

TEST(TimeShapes, CustomSpeedIsOneMinusTheLagsSlope)
{
    // Lag and speed are worked out separately; the speed must be the lag's slope.
    const struct
    {
        const char* curve;
        double blockBeats;
    } cases[] = {
        {"0~0/96~192/192~0", 4.0},                                   // rewind and catch up, glide 1
        {"0~0/64~0/192~64#half-g16", 4.0},                           // eased into half speed
        {"0~0/48~0/96~12/144~36/192~72#half-g16", 4.0},              // several eased corners
        {"0~0/48~12/96~0/144~12/192~0#half-g8", 2.0},                // short runs limit the easing
        {"0~0/48~24/96~0/144~24/192~0@96", 4.0},                     // a cycle of two beats
        {"0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@96!5", 4.0}, // wow, 5 ms
        {"0~0/128~64~30/192~96#g0", 1.0},                            // bent, no glide
    };
    const double msPerBeat = 500.0;
    for (const auto& c : cases)
    {
        const Curve curve = curveFrom(c.curve);
        const double h = 1e-6;
        for (double x = 0.013; x < 0.99; x += 0.0217)
        {
            const auto at = shapes::customLag(curve, x, c.blockBeats, msPerBeat, 0.0);
            const double before = shapes::customLag(curve, x - h, c.blockBeats, msPerBeat, 0.0).lag;
            const double after = shapes::customLag(curve, x + h, c.blockBeats, msPerBeat, 0.0).lag;
            if (std::abs(after - before) > 1e-3)
                continue; // a jump (cycle start): no slope there
            EXPECT_NEAR(at.speed, 1.0 - (after - before) / (2 * h), 2e-3) << c.curve << " at " << x;
            EXPECT_GE(at.lag, 0.0);
        }
    }
}

TEST(TimeShapes, CustomLagValues)
{
    const Curve rewind = curveFrom("0~0/96~192/192~0#g0");
    EXPECT_DOUBLE_EQ(shapes::customLag(rewind, 0.5, 4.0, 500.0, 0.0).lag, 1.0); // a whole block behind
    EXPECT_DOUBLE_EQ(shapes::customLag(rewind, 0.25, 4.0, 500.0, 0.0).speed, -1.0);
    // Cycles: each whole cycle adds a cycle length of lag, so every cycle replays from the start.
    const Curve flatCycle = curveFrom("0~0/192~0@48"); // one beat of a four-beat block
    EXPECT_NEAR(shapes::customLag(flatCycle, 0.3, 4.0, 500.0, 0.0).lag, 0.25, 1e-12);
    EXPECT_NEAR(shapes::customLag(flatCycle, 0.8, 4.0, 500.0, 0.0).lag, 0.75, 1e-12);
    // Refresh keeps the lag within one refresh period.
    EXPECT_NEAR(shapes::customLag(flatCycle, 0.8, 4.0, 500.0, 0.5).lag, 0.25, 1e-12);
    // A fine curve counts its lag in milliseconds: 384 units is the whole 5 ms range.
    const Curve fine = curveFrom("0~384/192~384!5");
    EXPECT_NEAR(shapes::customLag(fine, 0.5, 4.0, 500.0, 0.0).lag, 5.0 / 500.0 / 4.0, 1e-15);
    EXPECT_EQ(shapes::customLag(Curve{}, 0.5, 4.0, 500.0, 0.0).lag, 0.0);
    // Glide easing rounds a corner without moving the lines away from it.
    const Curve eased = curveFrom("0~0/96~0/192~96#half-g4");
    const Curve sharp = curveFrom("0~0/96~0/192~96#half-g0");
    EXPECT_GT(shapes::customLag(eased, 0.5, 4.0, 500.0, 0.0).lag,
              shapes::customLag(sharp, 0.5, 4.0, 500.0, 0.0).lag);
    EXPECT_DOUBLE_EQ(shapes::customLag(eased, 0.9, 4.0, 500.0, 0.0).lag,
                     shapes::customLag(sharp, 0.9, 4.0, 500.0, 0.0).lag);
}

} // namespace
} // namespace vantrel
