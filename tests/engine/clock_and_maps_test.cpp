// The engine clock, the chance rule and the per-pass lane maps.
#include "engine/Chance.h"
#include "engine/EngineClock.h"
#include "engine/LaneMaps.h"
#include "engine/LayerEngine.h"
#include "engine_render.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel
{
namespace
{

// Builds a clock for a single 512-sample block starting at the given position in beats, at the
// given tempo and sample rate.
EngineClock clockAt(double tempo, double rate, double patternBeats, double beats = 0.0, bool playing = true)
{
    EngineClock clock;
    EnginePosition position;
    position.playing = playing;
    position.tempo = tempo;
    position.beats = beats;
    clock.begin(position, 512, rate, patternBeats, 0);
    return clock;
}

TEST(EngineClock, LayerZeroReachesTheMiddleOfABarEightSamplesLate)
{
    const EngineClock clock = clockAt(120.0, 48000.0, 4.0);
    // Output sample 48 008 of the song plays song sample 48 000, beat 2, tick 96.
    EXPECT_EQ(clock.songSample(48008), 48000);
    EXPECT_EQ(clock.at(clock.songSample(48008)).tick, 96);
    EXPECT_EQ(clock.at(clock.songSample(48007)).tick, 95);
    // sampleOfTick is the inverse mapping: the first song sample at which tick 96 has been
    // reached.
    EXPECT_EQ(clock.sampleOfTick(96), 48000);
}

TEST(EngineClock, TickToSampleAgreesWithTheClockSampleForSample)
{
    struct Case
    {
        double tempo;
        double rate;
        double beats;
    };
    const Case cases[] = {{120.0, 48000.0, 4.0}, {97.3, 44100.0, 4.0}, {133.0, 96000.0, 3.0},
                          {999.0, 48000.0, 2.0}, {1.0, 8000.0, 32.0},  {174.0, 44100.0, 6.75}};
    for (const Case& c : cases)
    {
        const EngineClock clock = clockAt(c.tempo, c.rate, c.beats);
        for (std::int64_t tick = -400; tick < 600; tick += 7)
        {
            // For every tick, including negative ones before the song starts, z must be the first
            // sample whose absolute tick reaches it: at(z) is at or past the tick and at(z − 1) is
            // still before it.
            const std::int64_t z = clock.sampleOfTick(tick);
            EXPECT_GE(clock.at(z).absTick(), tick) << c.tempo << " " << tick;
            EXPECT_LT(clock.at(z - 1).absTick(), tick) << c.tempo << " " << tick;
        }
    }
}

TEST(EngineClock, PassesCountFromSongStartAndGoNegativeBefore)
{
    // Two beats at 120 bpm and 48 kHz last 48 000 samples, so the pass number steps up every 48
    // 000 samples.
    const EngineClock clock = clockAt(120.0, 48000.0, 2.0); // "half": 2 beats, 48 000 samples
    EXPECT_EQ(clock.at(0).pass, 0);
    EXPECT_EQ(clock.at(47999).pass, 0);
    EXPECT_EQ(clock.at(48000).pass, 1);
    EXPECT_EQ(clock.at(96000).pass, 2);
    EXPECT_EQ(clock.at(-1).pass, -1);
    // A pass has 192 ticks whatever its length in beats, so the sample just before the song starts
    // is the last tick, 191, of pass −1.
    EXPECT_EQ(clock.at(-1).tick, 191);
}

TEST(EngineClock, JumpsBeyondTwoSamplesCount)
{
    EngineClock clock;
    const double rate = 48000.0;
    const double r = 120.0 / 60.0 / rate; // beats per sample
    // The fields are, in order: playing, position in beats, tempo.
    EnginePosition position{true, 1.0, 120.0};
    clock.begin(position, 100, rate, 4.0, 0);
    const int jumps = clock.jumps;
    const struct
    {
        double offsetSamples;
        bool counts;
    } steps[] = {{0.0, false}, {1.9, false}, {-1.5, false}, {2.5, true}, {-40.0, true}, {0.0, false}};
    // After one 100-sample block, a continuous transport should report the start position plus 100
    // samples' worth of beats.
    double expected = 1.0 + 100 * r;
    int counted = jumps;
    for (const auto& step : steps)
    {
        // The host reports a position offset from the expected one by the given number of samples.
        // Offsets of 1.9 and −1.5 samples are tolerated; 2.5 and −40 each add one jump.
        position.beats = expected + step.offsetSamples * r;
        clock.begin(position, 100, rate, 4.0, 0);
        counted += step.counts ? 1 : 0;
        EXPECT_EQ(clock.jumps, counted) << step.offsetSamples;
        // The next expectation follows on from the reported position, so after a jump the clock
        // measures continuity from its new place.
        expected = position.beats + 100 * r;
    }
}

TEST(EngineClock, AbsurdPositionsCountAsStopped)
{
    const EngineClock clock = clockAt(120.0, 48000.0, 4.0, 1e12);
    EXPECT_FALSE(clock.playing());
    const EngineClock slow = clockAt(-5.0, 48000.0, 4.0, 2.0); // a tempo not above 0 counts as 120
    EXPECT_DOUBLE_EQ(slow.samplesPerBeat, 24000.0);
}

TEST(Chance, EveryNMasksPickTheirPasses)
{
    // The upper 16 bits hold the cycle length 4 and the low bits the mask 0101, so passes 0 and 2
    // of each cycle play. Negative passes wrap: −1 is position 3 and stays silent, −2 is position
    // 2 and plays.
    const std::int32_t fourFirstAndThird = (4 << 16) | 0b0101;
    const struct
    {
        std::int64_t pass;
        bool plays;
    } cases[] = {{0, true}, {1, false},  {2, true},  {3, false},
                 {4, true}, {-1, false}, {-2, true}, {-4, true}};
    for (const auto& c : cases)
        EXPECT_EQ(blockPlaysInPass(fourFirstAndThird, 0, modeRepeat, c.pass), c.plays) << c.pass;
    for (std::int64_t pass = -5; pass < 5; ++pass)
        EXPECT_TRUE(blockPlaysInPass(100, 24, modeMute, pass));
}

TEST(Chance, PercentagesFollowTheSplitMixHash)
{
    // h mod 100 of the hash, worked out independently, for (pass, start tick, mode).
    const struct
    {
        std::int64_t pass;
        int tick;
        int mode;
        int h;
    } cases[] = {{0, 0, modeRepeat, 0},
                 {1, 0, modeRepeat, 88},
                 {2, 0, modeRepeat, 38},
                 {3, 0, modeHalf, 98},
                 {-1, 0, modeRepeat, 10},
                 {0, 12, modeRepeat, 92},
                 {1, 12, modeScratch, 86},
                 {5, 96, modeMute, 4},
                 {7, 48, modeFilter, 54},
                 {-3, 24, modeDrawn, 59},
                 {123456789, 191, modeFilterDrawn, 91}};
    for (const auto& c : cases)
    {
        // A chance c plays exactly when the hash value h is below c, so c = h + 1 plays and c = h
        // does not. A chance of 0 is never tried, hence the guard on h.
        EXPECT_TRUE(blockPlaysInPass(c.h + 1, c.tick, c.mode, c.pass)) << c.pass << " " << c.tick;
        if (c.h > 0)
        {
            EXPECT_FALSE(blockPlaysInPass(c.h, c.tick, c.mode, c.pass)) << c.pass << " " << c.tick;
        }
    }
}

TEST(Chance, FiftyPercentDiffersBetweenTicksAndLanesButNotBetweenRuns)
{
    int playedA = 0;
    int differsTick = 0;
    int differsLane = 0;
    for (std::int64_t pass = 0; pass < 200; ++pass)
    {
        // The result depends only on chance, tick, mode and pass, so repeating the call gives the
        // same answer. Changing the tick or the lane reseeds it.
        const bool a = blockPlaysInPass(50, 0, modeRepeat, pass);
        EXPECT_EQ(a, blockPlaysInPass(50, 0, modeRepeat, pass));
        playedA += a ? 1 : 0;
        differsTick += a != blockPlaysInPass(50, 12, modeRepeat, pass) ? 1 : 0;
        differsLane += a != blockPlaysInPass(50, 0, modeMute, pass) ? 1 : 0;
    }
    // Over 200 passes a 50% chance should play about 100 times; the 70 to 130 band leaves room for
    // the hash's spread.
    EXPECT_GT(playedA, 70);
    EXPECT_LT(playedA, 130);
    EXPECT_GT(differsTick, 50);
    EXPECT_GT(differsLane, 50);
}

TEST(LaneMaps, LaysBlocksOutPerLaneWithChancePerPass)
{
    const Pattern pattern = test::patternFrom("1bar|0+4:repeat:1/16,2+4:mute:gate16?1/2,8+8:filter:lpdown");
    LaneMaps maps;
    maps.setPattern(pattern);
    // Steps are 12 ticks, so the 0+4 repeat block covers ticks 0 to 47 and tick 48 lies outside
    // it.
    EXPECT_EQ(maps.at(laneTime, 0, 0), 0);
    EXPECT_EQ(maps.at(laneTime, 0, 47), 0);
    EXPECT_EQ(maps.at(laneTime, 0, 48), LaneMaps::kNone);
    // The 8+8 filter block, index 2, covers ticks 96 to 191, the end of the bar.
    EXPECT_EQ(maps.at(laneFilter, 0, 191), 2);
    // The gate plays on the first of every two passes only.
    EXPECT_EQ(maps.at(laneVolume, 0, 30), 1);
    EXPECT_EQ(maps.at(laneVolume, 1, 30), LaneMaps::kNone);
    EXPECT_EQ(maps.at(laneVolume, 2, 30), 1);
    EXPECT_EQ(maps.at(laneVolume, -1, 30), LaneMaps::kNone);
    // The gate starts at step 2, which is tick 24, so tick 23 is empty even in a pass where the
    // gate plays.
    EXPECT_EQ(maps.at(laneVolume, 0, 23), LaneMaps::kNone);
}

} // namespace
} // namespace vantrel
