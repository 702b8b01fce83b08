/*
 * Checks the volume and filter shape tables against pinned values. Each case looks up a variant by
 * its catalog id, then evaluates it at a progress value x and a beat position. Volume shapes give
 * a gain, and filter shapes give a kind, a frequency and a q. Drawn curves, and blocks that read a
 * layer's curve pool, go through the same kind of functions. Indices outside the tables are
 * checked too: volume falls back to silence and filter to an open low-pass.
 */
#include "ui/model/Catalog.h"
#include "ui/model/FilterShapes.h"
#include "ui/model/VolumeShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace vantrel
{
namespace
{

// Position of a volume variant in the modeMute list; the test treats a negative result as an id
// the catalog lacks.
int volumeIndex(std::string_view id)
{
    return catalog::variantIndex(modeMute, id);
}

// Position of a filter variant in the modeFilter list; the drawn-curve checks store this plus one
// as a curve's tone.
int filterIndex(std::string_view id)
{
    return catalog::variantIndex(modeFilter, id);
}

// Straight two-point curve from (0,0) to (192,192), which the drawn checks read as gain equal to
// progress (x 0.25 gives 0.25). A nonzero cycle makes it repeat, counted in 48ths of a beat.
Curve ramp(std::uint16_t cycle = 0)
{
    Curve c;
    c.pointCount = 2;
    c.points[0] = {0, 0, 0};
    c.points[1] = {192, 192, 0};
    c.cycle = cycle;
    return c;
}

// Constant levels ignore both inputs, fades follow x alone, and gates and steps follow beats
// alone. For example fadein at x 0.5 gives 0.25, and at x 2.0 it gives 1.0 because x is clamped.
TEST(VolumeShapes, GainOfEveryKindAtPinnedPoints)
{
    struct Case
    {
        std::string_view id;
        double progress;
        double beats;
        double gain;
    };
    // Two worked rows. Pump fits 3t²−2t³ with t = beats/0.7, so 0.63 gives t 0.9 and gain 0.972.
    // Speedup at x 1 runs 5 cycles a beat, so 0.15 beats gives frac 0.75 (off) and 0.21 gives frac
    // 0.05 (on).
    const Case cases[] = {
        {"silent", 0.3, 0.3, 0.0},
        {"duck", 0.3, 0.3, 0.25},
        {"level50", 0.3, 0.3, 0.5},
        {"level75", 0.9, 0.3, 0.75},
        {"fadeout", 0.5, 0.0, 0.25},
        {"fadein", 0.5, 0.0, 0.25},
        {"fadein", 2.0, 0.0, 1.0}, // progress is clamped
        {"swell", 0.5, 0.0, 1.0},
        {"swell", 0.25, 0.0, 0.5},
        // gate16: on for the first 1/8 beat of every 1/4 beat, from the block's start
        {"gate16", 0.0, 0.0, 1.0},
        {"gate16", 0.0, 0.1249, 1.0},
        {"gate16", 0.0, 0.125, 0.0},
        {"gate16", 0.0, 0.2499, 0.0},
        {"gate16", 0.0, 0.25, 1.0},
        {"gate16", 0.0, 3.3, 1.0},
        {"gate8t", 0.0, 1.0 / 6.0 - 1e-6, 1.0},
        {"gate8t", 0.0, 1.0 / 6.0 + 1e-6, 0.0},
        {"short16", 0.0, 0.074, 1.0},
        {"short16", 0.0, 0.076, 0.0},
        {"stabs", 0.0, 1.24, 1.0},
        {"stabs", 0.0, 1.26, 0.0},
        // pump: full 0.7 beat after each beat, until the next beat
        {"pump", 0.0, 0.0, 0.0},
        {"pump", 0.0, 0.35, 0.5},
        {"pump", 0.0, 0.63, 0.972},
        {"pump", 0.0, 0.7, 1.0},
        {"pump", 0.0, 0.999, 1.0},
        {"pump", 0.0, 1.0, 0.0},
        {"pump8", 0.0, 0.35, 1.0},
        {"pump8", 0.0, 0.5, 0.0},
        {"swing16", 0.0, 0.28, 1.0},
        {"swing16", 0.0, 0.30, 0.0},
        {"swing16", 0.0, 0.34, 1.0},
        {"swing16", 0.0, 0.47, 0.0},
        // step strings: one character a 16th, over a 4-beat bar from the block's start
        {"trance1", 0.0, 0.0, 1.0},
        {"trance1", 0.0, 0.5, 0.0},
        {"trance1", 0.0, 0.75, 1.0},
        {"trance1", 0.0, 4.5, 0.0},
        {"trance1", 0.0, 3.99, 0.0},
        {"house1", 0.0, 0.0, 0.0},
        {"house1", 0.0, 0.25, 1.0},
        {"saw8", 0.0, 0.25, 0.5},
        {"saw16", 0.0, 0.0, 1.0},
        {"ramp8", 0.0, 0.125, 0.25},
        {"trem4", 0.0, 0.0, 1.0},
        {"trem4", 0.0, 0.5, 0.0},
        {"copter", 0.0, 0.0625, 0.0},
        {"gatefade", 0.5, 0.0, 0.25},
        {"gatefade", 0.5, 0.125, 0.0},
        {"gatein", 0.5, 0.0, 0.25},
        // rate glides from 2 to 8 cycles a beat: frac(b (2 + 6 x / 2)) < 0.5
        {"speedup", 0.0, 0.2, 1.0},
        {"speedup", 0.0, 0.3, 0.0},
        {"speedup", 1.0, 0.15, 0.0},
        {"speedup", 1.0, 0.21, 1.0},
        {"slowdown", 0.0, 0.05, 1.0},
        {"slowdown", 0.0, 0.07, 0.0},
    };
    // ASSERT stops at an unknown id, which could otherwise pass as "silent" because out-of-range
    // indices also return 0.
    for (const auto& c : cases)
    {
        const int index = volumeIndex(c.id);
        ASSERT_GE(index, 0) << c.id;
        EXPECT_NEAR(shapes::volumeShapeGain(index, c.progress, c.beats), c.gain, 1e-7)
            << c.id << " at x " << c.progress << ", " << c.beats << " beats";
    }
    EXPECT_EQ(shapes::volumeShapeGain(99, 0.5, 0.5), 0.0); // beyond the table: silent
    // Negative indices fall back to silence as well.
    EXPECT_EQ(shapes::volumeShapeGain(-1, 0.5, 0.5), 0.0);
}

// Sweeps move geometrically: lpdown at x 0.5 sits at sqrt(18000·250) ≈ 2121 Hz. Wobbles ignore x
// and follow beats: wob8 goes from 5000 Hz down to 250 Hz by a quarter beat and is back at 5000 Hz
// by half a beat.
TEST(FilterShapes, SweepsWobblesAndFallbacks)
{
    struct Case
    {
        std::string_view id;
        double progress;
        double beats;
        int kind;
        double frequency;
        double q;
    };
    const Case cases[] = {
        {"lpdown", 0.0, 0.0, shapes::filterLowPass, 18000.0, 1.4},
        {"lpdown", 1.0, 0.0, shapes::filterLowPass, 250.0, 1.4},
        {"lpdown", 0.5, 0.0, shapes::filterLowPass, std::sqrt(18000.0 * 250.0), 1.4},
        {"hpup", 0.5, 0.0, shapes::filterHighPass, std::sqrt(20.0 * 3000.0), 1.4},
        {"phone", 0.7, 0.0, shapes::filterBandPass, 1500.0, 1.2},
        {"notch", 0.0, 0.0, shapes::filterNotch, 200.0, 1.0},
        {"wob8", 0.3, 0.0, shapes::filterLowPass, 5000.0, 2.0}, // wobbles follow beats, not progress
        {"wob8", 0.3, 0.25, shapes::filterLowPass, 250.0, 2.0},
        {"wob8", 0.3, 0.125, shapes::filterLowPass, std::sqrt(5000.0 * 250.0), 2.0},
        {"wob8", 0.3, 0.5, shapes::filterLowPass, 5000.0, 2.0},
        {"wob8t", 0.0, 1.0 / 6.0, shapes::filterLowPass, 250.0, 2.0},
        {"crushwob8", 0.0, 0.25, shapes::filterCrush, 900.0, 6.0},
        {"crush4", 0.5, 0.0, shapes::filterCrush, 8000.0, 4.0},
        {"drive", 0.5, 0.0, shapes::filterDrive, 600.0, 24.0},
        {"destroyup", 1.0, 0.0, shapes::filterDestroy, 1200.0, 4.0},
    };
    for (const auto& c : cases)
    {
        const auto s = shapes::filterShapeAt(filterIndex(c.id), c.progress, c.beats);
        EXPECT_EQ(s.kind, c.kind) << c.id;
        // Relative tolerance, since the expected frequencies range from a few hundred hertz to 18
        // kHz.
        EXPECT_NEAR(s.frequency, c.frequency, c.frequency * 1e-9) << c.id << " " << c.beats;
        EXPECT_EQ(s.q, c.q) << c.id;
    }
    // Past the table, the setting matches lpdown at x 0: a low-pass at 18000 Hz.
    const auto fallback = shapes::filterShapeAt(99, 0.0, 0.0);
    EXPECT_EQ(fallback.kind, shapes::filterLowPass);
    EXPECT_EQ(fallback.frequency, 18000.0);

    // filterLevel places 20 Hz to 20 kHz on a log scale from 0 to 1: 20·sqrt(1000) ≈ 632 Hz is the
    // midpoint. Values outside that range clamp to 0 or 1.
    EXPECT_NEAR(shapes::filterLevel(20.0), 0.0, 1e-12);
    EXPECT_NEAR(shapes::filterLevel(20000.0), 1.0, 1e-12);
    EXPECT_NEAR(shapes::filterLevel(20.0 * std::sqrt(1000.0)), 0.5, 1e-12);
    EXPECT_EQ(shapes::filterLevel(5.0), 0.0);
    EXPECT_EQ(shapes::filterLevel(40000.0), 1.0);
}

TEST(DrawnShapes, CurvesWithCyclesTonesAndEmptyCurves)
{
    const Curve line = ramp();
    // Without a cycle, beats play no part, and x past 1 is held at the curve's end.
    EXPECT_NEAR(shapes::drawnVolumeGain(line, 0.25, 7.0), 0.25, 1e-12);
    EXPECT_NEAR(shapes::drawnVolumeGain(line, 1.5, 7.0), 1.0, 1e-12);

    // A cycle of 24/48 beat repeats the curve every half beat from the block's start.
    const Curve cycling = ramp(24);
    // At beat 0.25 the half-beat cycle is halfway through, giving gain 0.5 whatever x is. At beat
    // 1.125 it is 0.125 of 0.5 through, giving 0.25.
    EXPECT_NEAR(shapes::drawnVolumeGain(cycling, 0.9, 0.25), 0.5, 1e-12);
    EXPECT_NEAR(shapes::drawnVolumeGain(cycling, 0.1, 1.125), 0.25, 1e-12);

    Curve loud = ramp();
    loud.points[1].lag = 384; // above full volume: clamped
    EXPECT_NEAR(shapes::drawnVolumeGain(loud, 1.0, 1.0), 1.0, 1e-12);
    // A curve with no points leaves full volume.
    EXPECT_EQ(shapes::drawnVolumeGain(Curve{}, 0.3, 0.3), 1.0);

    // Filter: 20 x 1000^level, kind and q from the tone.
    Curve tone = ramp();
    // Tone holds the filter index plus one, so tone 0 selects a plain low-pass.
    tone.tone = static_cast<std::uint8_t>(filterIndex("hpup") + 1);
    auto s = shapes::drawnFilterAt(tone, 0.5, 0.0);
    EXPECT_EQ(s.kind, shapes::filterHighPass);
    EXPECT_EQ(s.q, 1.4);
    // The ramp at x 0.5 gives level 0.5, which maps to 20·1000^0.5 Hz.
    EXPECT_NEAR(s.frequency, 20.0 * std::sqrt(1000.0), 1e-9);
    tone.tone = 0;
    s = shapes::drawnFilterAt(tone, 0.0, 0.0);
    EXPECT_EQ(s.kind, shapes::filterLowPass);
    EXPECT_NEAR(s.frequency, 20.0, 1e-9);
    tone.tone = 200; // out of range: "lpdown"
    EXPECT_EQ(shapes::drawnFilterAt(tone, 0.0, 0.0).q, 1.4);
    // An empty filter curve sits at level 1, fully open at 20 kHz.
    EXPECT_NEAR(shapes::drawnFilterAt(Curve{}, 0.3, 0.0).frequency, 20000.0, 1e-9);

    // Blocks: wet sets the amount; curve blocks read their layer's pool.
    Pattern layer;
    layer.curveCount = 1;
    layer.curves[0] = ramp();
    Block filter;
    filter.mode = modeFilterDrawn;
    filter.variant = 0;
    // Wet 40 becomes an amount of 0.4; the ramp at x 1.0 gives level 1, which is 20 kHz.
    filter.wet = 40;
    s = shapes::filterBlockAt(filter, layer, 1.0, 0.0);
    EXPECT_NEAR(s.frequency, 20000.0, 1e-9);
    EXPECT_NEAR(s.amount, 0.4, 1e-12);
    Block drawn;
    drawn.mode = modeDrawn;
    drawn.variant = 0;
    // Variant picks the curve slot in the layer's pool; slot 0's ramp at x 0.75 gives 0.75.
    EXPECT_NEAR(shapes::volumeBlockGain(drawn, layer, 0.75, 0.0), 0.75, 1e-12);
    drawn.variant = 5; // no curve in that slot: the empty curve, full volume
    EXPECT_EQ(shapes::volumeBlockGain(drawn, layer, 0.75, 0.0), 1.0);
}

} // namespace
} // namespace vantrel
