#include "engine/HostTransport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace vantrel
{
namespace
{

constexpr double kRate = 48000.0;
constexpr double kBps = 120.0 / 60.0 / kRate; // beats per sample at 120 BPM
const PreviewLoop kNoLoop{};

HostPosition hostAt(double beats, bool playing, double tempo = 120.0)
{
    HostPosition p;
    p.hasPlayHead = true;
    p.playing = playing;
    p.hasTempo = true;
    p.tempo = tempo;
    p.hasBeats = true;
    p.beats = beats;
    return p;
}

TEST(HostTransport, TempoIsClamped)
{
    const std::array<std::array<double, 2>, 7> cases{{{0.0, 120.0},
                                                      {-5.0, 120.0},
                                                      {std::numeric_limits<double>::quiet_NaN(), 120.0},
                                                      {0.5, 1.0},
                                                      {1000.0, 999.0},
                                                      {140.0, 140.0},
                                                      {999.0, 999.0}}};
    for (const auto& [given, expected] : cases)
    {
        HostTransport transport;
        const auto block = transport.advance(hostAt(4.0, true, given), 512, kRate, false, false, kNoLoop);
        EXPECT_EQ(block.tempo, expected) << given;
        EXPECT_NEAR(block.samplesPerBeat * block.beatsPerSample, 1.0, 1e-12);
    }
}

TEST(HostTransport, MissingPlayHeadOrPositionStandsAtZero)
{
    HostTransport transport;
    auto block = transport.advance(HostPosition{}, 256, kRate, false, false, kNoLoop);
    EXPECT_FALSE(block.playing);
    EXPECT_EQ(block.beats, 0.0);
    EXPECT_EQ(block.tempo, 120.0);

    HostPosition noBeats = hostAt(3.0, true, 90.0);
    noBeats.hasBeats = false;
    block = transport.advance(noBeats, 256, kRate, false, false, kNoLoop);
    EXPECT_FALSE(block.playing);
    EXPECT_EQ(block.beats, 0.0);
    EXPECT_EQ(block.tempo, 90.0);
}

TEST(HostTransport, JitterWithinOneNineSixtiethIsReplacedByThePrediction)
{
    const int n = 512;
    const double start = 10.0 + 0.3 * kBps; // not on a whole sample
    const double expected = start + n * kBps;
    const double predicted = kBps * std::round(expected / kBps);
    struct Case
    {
        double offset; // from the expected position, in beats
        double tempo;
        double position; // what the block should run at
    };
    const std::array<Case, 6> cases{{
        {0.5 / 960.0, 120.0, predicted},                            // wobble: snapped
        {-0.9 / 960.0, 120.0, predicted},                           // wobble the other way
        {1.0 / 960.0 + 1e-9, 120.0, expected + 1.0 / 960.0 + 1e-9}, // a real jump
        {0.005 * kBps, 120.0, expected + 0.005 * kBps},             // too small to correct
        {0.5 / 960.0, 121.0, expected + 0.5 / 960.0},               // tempo changed
        {-3.0, 120.0, expected - 3.0},                              // loop back
    }};
    for (const auto& c : cases)
    {
        HostTransport transport;
        transport.advance(hostAt(start, true), n, kRate, false, false, kNoLoop);
        const auto block =
            transport.advance(hostAt(expected + c.offset, true, c.tempo), n, kRate, false, false, kNoLoop);
        EXPECT_DOUBLE_EQ(block.beats, c.position) << c.offset;
    }

    // After a stop the memory is gone: the same wobble is taken as is.
    HostTransport transport;
    transport.advance(hostAt(start, true), n, kRate, false, false, kNoLoop);
    transport.advance(hostAt(expected, false), n, kRate, false, false, kNoLoop);
    const auto block =
        transport.advance(hostAt(expected + 0.5 / 960.0, true), n, kRate, false, false, kNoLoop);
    EXPECT_DOUBLE_EQ(block.beats, expected + 0.5 / 960.0);
}

TEST(HostTransport, ACountFromARoundedPositionGivesWayToTheFirstExactOne)
{
    // Ardour's VST3 host before its song start: beats rounded to 1/1920 (here 1 sample
    // early), then from 0 on its exact count of samples, one sample from the running count.
    const int n = 1024;
    auto rounded = hostAt(-1775.0 * kBps, true);
    HostTransport transport;
    EXPECT_DOUBLE_EQ(transport.advance(rounded, n, kRate, false, false, kNoLoop).beats, -1775.0 * kBps);
    auto exact = hostAt(-752.0 * kBps, true);
    exact.exact = true;
    EXPECT_DOUBLE_EQ(transport.advance(exact, n, kRate, false, false, kNoLoop).beats, -752.0 * kBps);
    // Once exact, the count holds against the host's wobble as before.
    exact.beats = (-752.0 + n + 1.0) * kBps;
    EXPECT_DOUBLE_EQ(transport.advance(exact, n, kRate, false, false, kNoLoop).beats, (-752.0 + n) * kBps);
    rounded.beats = (-752.0 + 2 * n - 1.0) * kBps;
    EXPECT_DOUBLE_EQ(transport.advance(rounded, n, kRate, false, false, kNoLoop).beats,
                     (-752.0 + 2 * n) * kBps);
}

TEST(HostTransport, AbsurdPositionStopsAtZeroAndForgetsTheJitterMemory)
{
    HostTransport transport;
    transport.advance(hostAt(2.0, true), 512, kRate, false, false, kNoLoop);
    // 24000 samples per beat x 5e7 beats = 1.2e12 samples.
    auto block = transport.advance(hostAt(5e7, true), 512, kRate, false, false, kNoLoop);
    EXPECT_FALSE(block.playing);
    EXPECT_EQ(block.beats, 0.0);
    block = transport.advance(hostAt(-5e7, true), 512, kRate, false, false, kNoLoop);
    EXPECT_FALSE(block.playing);

    // Just under the limit still plays.
    block = transport.advance(hostAt(4e7, true), 512, kRate, false, false, kNoLoop);
    EXPECT_TRUE(block.playing);
    EXPECT_EQ(block.beats, 4e7);

    // The memory of the block before the absurd one does not correct this one.
    HostTransport other;
    other.advance(hostAt(2.0, true), 512, kRate, false, false, kNoLoop);
    other.advance(hostAt(5e7, true), 512, kRate, false, false, kNoLoop);
    const double near = 2.0 + 1024 * kBps + 0.5 / 960.0;
    block = other.advance(hostAt(near, true), 512, kRate, false, false, kNoLoop);
    EXPECT_EQ(block.beats, near);
}

TEST(HostTransport, FreeRunContinuesFromWhereTheHostStopped)
{
    const int n = 300;
    HostTransport transport;
    auto block = transport.advance(hostAt(6.0, true, 100.0), n, kRate, true, false, kNoLoop);
    EXPECT_TRUE(block.hostPlaying);
    EXPECT_FALSE(block.freeRunning);
    const double bps = 100.0 / 60.0 / kRate;
    const double stopped = 6.0 + n * bps;

    // The host stops and keeps reporting where it stopped.
    block = transport.advance(hostAt(stopped, false, 100.0), n, kRate, true, false, kNoLoop);
    EXPECT_TRUE(block.playing);
    EXPECT_TRUE(block.freeRunning);
    EXPECT_EQ(block.tempo, 100.0);
    EXPECT_DOUBLE_EQ(block.beats, stopped);
    block = transport.advance(hostAt(stopped, false, 100.0), 77, kRate, true, false, kNoLoop);
    EXPECT_DOUBLE_EQ(block.beats, stopped + n * bps);
    block = transport.advance(hostAt(stopped, false, 100.0), n, kRate, true, false, kNoLoop);
    EXPECT_DOUBLE_EQ(block.beats, stopped + (n + 77) * bps);

    // Switching free run off stops the clock; on again it starts from the host's position.
    block = transport.advance(hostAt(stopped, false, 100.0), n, kRate, false, false, kNoLoop);
    EXPECT_FALSE(block.playing);
    EXPECT_FALSE(transport.freeRunActive());
    block = transport.advance(hostAt(stopped, false, 100.0), n, kRate, true, false, kNoLoop);
    EXPECT_DOUBLE_EQ(block.beats, stopped);

    // The host playing again takes over.
    block = transport.advance(hostAt(1.0, true, 100.0), n, kRate, true, false, kNoLoop);
    EXPECT_FALSE(block.freeRunning);
    EXPECT_FALSE(transport.freeRunActive());
    EXPECT_EQ(block.beats, 1.0);

    // A host without a position free-runs from 0.
    HostTransport fresh;
    HostPosition nothing;
    block = fresh.advance(nothing, n, kRate, true, false, kNoLoop);
    EXPECT_TRUE(block.playing);
    EXPECT_EQ(block.beats, 0.0);
    EXPECT_EQ(block.tempo, 120.0);
}

TEST(HostTransport, FreeRunPositionIgnoresTheSplitAndFollowsTempoChanges)
{
    const HostPosition stopped = hostAt(2.0 + 0.37 * kBps, false, 133.0);
    HostTransport small;
    HostTransport large;
    for (int i = 0; i < 700; ++i)
        small.advance(stopped, 7, kRate, true, false, kNoLoop);
    for (int i = 0; i < 7; ++i)
        large.advance(stopped, 700, kRate, true, false, kNoLoop);
    const auto a = small.advance(stopped, 64, kRate, true, false, kNoLoop);
    const auto b = large.advance(stopped, 64, kRate, true, false, kNoLoop);
    EXPECT_EQ(a.beats, b.beats);
    EXPECT_NEAR(a.beats, stopped.beats + 4900 * 133.0 / 60.0 / kRate, 1e-12);

    // A new tempo while free running goes on from where the clock is, at the new pace.
    const auto faster = small.advance(hostAt(0.0, false, 150.0), 64, kRate, true, false, kNoLoop);
    EXPECT_NEAR(faster.beats, a.beats + 64 * 133.0 / 60.0 / kRate, 1e-12);
    const auto next = small.advance(hostAt(0.0, false, 150.0), 64, kRate, true, false, kNoLoop);
    EXPECT_NEAR(next.beats, faster.beats + 64 * 150.0 / 60.0 / kRate, 1e-12);
}

struct TestLoop
{
    std::vector<float> left{0.0f, 1.0f, 2.0f, 3.0f};
    std::vector<float> right{10.0f, 20.0f, 30.0f, 40.0f};
    PreviewLoop view() const
    {
        PreviewLoop loop;
        loop.channels[0] = left.data();
        loop.channels[1] = right.data();
        loop.length = static_cast<int>(left.size());
        loop.sampleRate = 24000.0;
        loop.tempo = 120.0;
        return loop;
    }
};

TEST(HostTransport, PreviewClockRunsWhileTheHostIsStopped)
{
    const TestLoop data;
    const auto loop = data.view();
    HostTransport transport;
    auto block = transport.advance(hostAt(7.0, false, 90.0), 480, kRate, true, true, loop);
    EXPECT_TRUE(block.playing);
    EXPECT_TRUE(block.previewRunning);
    EXPECT_FALSE(block.freeRunning);
    EXPECT_EQ(block.tempo, 120.0);
    EXPECT_EQ(block.beats, 0.0);
    block = transport.advance(hostAt(7.0, false, 90.0), 480, kRate, true, true, loop);
    EXPECT_DOUBLE_EQ(block.beats, 480 * kBps);
    EXPECT_EQ(block.previewSample, 480);

    // The host starts: the preview switch is to be cleared, the host's clock rules.
    block = transport.advance(hostAt(7.0, true, 90.0), 480, kRate, true, true, loop);
    EXPECT_TRUE(block.stopPreview);
    EXPECT_FALSE(block.previewRunning);
    EXPECT_EQ(block.beats, 7.0);

    // Started again later, the preview begins from its start.
    block = transport.advance(hostAt(7.0, false, 90.0), 480, kRate, false, true, loop);
    EXPECT_TRUE(block.previewRunning);
    EXPECT_EQ(block.beats, 0.0);

    // Without a loaded loop the switch does nothing.
    HostTransport other;
    block = other.advance(hostAt(7.0, false), 480, kRate, false, true, kNoLoop);
    EXPECT_FALSE(block.playing);
    EXPECT_FALSE(block.previewRunning);
}

TEST(HostTransport, PreviewInterpolatesWrapsAndIgnoresTheSplit)
{
    const TestLoop data;
    const auto loop = data.view(); // 24 kHz loop at 48 kHz: half a loop sample per output sample
    std::vector<float> ch0(12), ch1(12), ch2(12);
    float* out[] = {ch0.data(), ch1.data(), ch2.data()};
    renderPreview(out, 3, 12, loop, 0, kRate);
    const std::vector<float> left{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 1.5f, 0.0f, 0.5f, 1.0f, 1.5f};
    const std::vector<float> right{10, 15, 20, 25, 30, 35, 40, 25, 10, 15, 20, 25};
    EXPECT_EQ(ch0, left);
    EXPECT_EQ(ch1, right);
    EXPECT_EQ(ch2, right); // channels past the second read the loop's second channel

    // Any split of a longer render into blocks gives the same samples.
    const int total = 4000;
    std::vector<float> whole(total), pieces(total);
    float* wholeOut[] = {whole.data()};
    PreviewLoop odd = loop;
    odd.sampleRate = 44100.0;
    renderPreview(wholeOut, 1, total, odd, 123, kRate);
    int at = 0;
    for (int size = 1; at < total; size = size * 3 + 1)
    {
        const int n = std::min(size, total - at);
        float* piece[] = {pieces.data() + at};
        renderPreview(piece, 1, n, odd, 123 + at, kRate);
        at += n;
    }
    EXPECT_EQ(whole, pieces);
}

TEST(HostTransport, SegmentPositionsMoveBackEightSamplesPerLayer)
{
    HostTransport transport;
    const auto block = transport.advance(hostAt(3.0, true), 512, kRate, false, false, kNoLoop);
    for (int layer = 0; layer < 4; ++layer)
    {
        const double beats = segmentBeats(block, 100, 0.5, layer);
        EXPECT_NEAR(beats, 3.0 + (100 - 8 * layer) * kBps - 0.5, 1e-12) << layer;
    }
}

TEST(HostTransport, TriggerSyncLengths)
{
    const std::array<double, 6> lengths{0.0, 0.25, 0.5, 1.0, 2.0, 4.0};
    for (int choice = 0; choice < 6; ++choice)
    {
        EXPECT_EQ(syncLengthBeats(choice, true), lengths[static_cast<std::size_t>(choice)]);
        EXPECT_EQ(syncLengthBeats(choice, false), 0.0);
    }
}

TEST(HostTransport, TriggerSyncQuarterAt120Bpm)
{
    // Beat 2 falls on song sample 48000; the block starts 10 samples before it.
    HostTransport transport;
    const int n = 64;
    const auto block = transport.advance(hostAt(47990.0 * kBps, true), n, kRate, false, false, kNoLoop);
    ASSERT_EQ(block.blockStart, 47990);
    const double sync = syncLengthBeats(3, block.playing);
    struct Case
    {
        int afterBeat; // samples after beat 2 at which the note comes
        double due;
        int dueSample;
    };
    const std::array<Case, 5> cases{{
        {-1, 2.0, 18}, // just before the beat: that beat
        {0, 2.0, 18},
        {1, 2.0, 18}, // within the two-sample tolerance: still that beat
        {2, 2.0, 18},
        {3, 3.0, n}, // too late: the next beat, beyond this block
    }};
    for (const auto& c : cases)
    {
        const int s = 10 + c.afterBeat;
        const double due = syncDueBeat(block, s, sync);
        EXPECT_DOUBLE_EQ(due, c.due) << c.afterBeat;
        // The switch lands where the output plays the grid line: 8 samples later.
        EXPECT_EQ(syncDueSample(block, due, n), c.dueSample) << c.afterBeat;
    }
    EXPECT_EQ(syncDueSample(block, 1.0, n), 0); // a line already passed clamps to the block
}

TEST(HostTransport, RestartOffsetPlaysPatternStartAtTheRetriggerSample)
{
    // What an engine does with its position: the song sample its output sample 0 plays.
    const auto firstPlayed = [](double beats)
    {
        const double q = kRate * 60.0 / 120.0;
        return std::llround(q * beats) - 8;
    };
    for (const double position : {0.0, 1.2345678, 17.5 + 0.4 * kBps, 1000.0 - 0.49 * kBps})
    {
        for (const int s : {0, 1, 100, 511})
        {
            HostTransport transport;
            const auto block = transport.advance(hostAt(position, true), 512, kRate, false, false, kNoLoop);
            const double offset = retriggerOffset(block, s);
            EXPECT_EQ(firstPlayed(segmentBeats(block, s, offset, 0)), 0) << position << " " << s;
            // Layer 1 hears layer 0's output 8 samples later and plays position 0 there.
            EXPECT_EQ(firstPlayed(segmentBeats(block, s + 8, offset, 1)), 0) << position << " " << s;
        }
    }
}

} // namespace
} // namespace vantrel
