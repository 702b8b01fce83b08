// What the time lane reads, measured with a ramp input whose value is its own
// sample index: the output then tells where in the capture each sample was read.
#include "engine_render.h"
#include "ui/model/TimeShapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel
{
namespace
{

using test::render;
using test::RenderSettings;
using test::Stereo;

constexpr double kScale = 100000.0; // ramp value = song sample / kScale

Stereo ramp(std::size_t n)
{
    Stereo s(n);
    for (std::size_t i = 0; i < n; ++i)
        s.left[i] = s.right[i] = static_cast<float>(static_cast<double>(i) / kScale);
    return s;
}

Stereo constant(std::size_t n, float value)
{
    Stereo s(n);
    std::fill(s.left.begin(), s.left.end(), value);
    std::fill(s.right.begin(), s.right.end(), value);
    return s;
}

// The song sample the output played at song sample s (output index s + 8).
double readAt(const Stereo& out, std::int64_t song)
{
    return out.left[static_cast<std::size_t>(song + 8)] * kScale;
}

TEST(TimeLane, RepeatPlaysItsFirstSliceLiveThenReplaysIt)
{
    // 1 bar at 120 BPM and 48 kHz: the block covers beat 1 (song samples 24 000..48 000),
    // its 1/16 slice is 6 000 samples.
    const Stereo out = render(ramp(60000), test::patternFrom("1bar|4+4:repeat:1/16"), RenderSettings{});
    for (std::int64_t s = 24000; s < 48000; s += 97)
    {
        const std::int64_t inSlice = (s - 24000) % 6000;
        if (inSlice < 60 || inSlice > 6000 - 200)
            continue; // inside a dip
        EXPECT_NEAR(readAt(out, s), 24000.0 + static_cast<double>(inSlice), 0.1) << s;
    }
    EXPECT_NEAR(readAt(out, 50000), 50000.0, 0.1); // after the block: live again
}

TEST(TimeLane, ABlockEnteredPartWayPlaysAsIfItHadBegunAtItsStart)
{
    // Playback runs with an empty pattern; at song sample 31 000 the pattern gains a
    // repeat block that began at 24 000: it replays the captured audio from 24 000 on.
    const Pattern empty = test::patternFrom("1bar|");
    const Pattern withRepeat = test::patternFrom("1bar|4+4:repeat:1/16");
    const Stereo input = ramp(48000);
    Stereo out = input;
    LayerEngine engine;
    engine.prepare(48000.0, 512, 2);
    for (std::size_t done = 0; done < out.size();)
    {
        const int n = static_cast<int>(std::min<std::size_t>(500, out.size() - done));
        float* channels[2] = {out.left.data() + done, out.right.data() + done};
        const bool edited = done >= 31000;
        engine.process(channels, 2, n, edited ? withRepeat : empty, 0, {true, done / 24000.0, 120.0});
        done += static_cast<std::size_t>(n);
    }
    EXPECT_NEAR(readAt(out, 30900), 30900.0, 0.1);
    EXPECT_NEAR(readAt(out, 31000 - 8 + 400), 24000.0 + (31000 - 8 + 400 - 30000), 0.1);
    EXPECT_NEAR(readAt(out, 33000), 24000.0 + 3000.0, 0.1);
}

TEST(TimeLane, DoubleSpeedReadsTwentyOneThousandSamplesBackAndLandsInTime)
{
    const Stereo out = render(ramp(60000), test::patternFrom("1bar|4+4:half:double"), RenderSettings{});
    const auto plan = shapes::planSpeed(2.0, false, 1.0, 24000.0, 24000.0);
    for (double t : {60.0, 1000.0, 6000.0, 15000.0, 23900.0})
        EXPECT_NEAR(readAt(out, 24000 + static_cast<std::int64_t>(t)),
                    24000.0 + shapes::speedAdvance(plan, t), 0.1)
            << t;
    EXPECT_NEAR(readAt(out, 24060), 3060.0, 1.0);
}

TEST(TimeLane, ASpeedBlockAfterATapeBlockGlidesFromThatSpeed)
{
    const Stereo out =
        render(ramp(60000), test::patternFrom("1bar|0+4:half:quarter,4+4:half:tape"), RenderSettings{});
    auto speedAt = [&](std::int64_t s) { return readAt(out, s + 1) - readAt(out, s); };
    EXPECT_NEAR(speedAt(20000), 0.25, 0.01);
    EXPECT_NEAR(speedAt(24100), 0.25, 0.01); // just after the change: still a quarter
    EXPECT_NEAR(speedAt(24000 + 3000), 0.375, 0.01);
    EXPECT_NEAR(speedAt(24000 + 7000), 0.5, 0.01);
}

TEST(TimeLane, ReverseReadsBackwardsFromTheBlockStart)
{
    const Stereo out = render(ramp(60000), test::patternFrom("1bar|4+4:reverse:half"), RenderSettings{});
    for (std::int64_t t : {300, 5000, 20000})
        EXPECT_NEAR(readAt(out, 24000 + t), 24000.0 - 0.5 * static_cast<double>(t), 0.1) << t;
}

TEST(TimeLane, DipLengthsFollowSmooth)
{
    const struct
    {
        float smooth;
        double rate;
        int dip, fadeIn, jumpDip;
    } cases[] = {{0.5f, 48000.0, 24, 24, 24},
                 {4.0f, 48000.0, 192, 48, 96},
                 {50.0f, 44100.0, 2205, 44, 88},
                 {0.1f, 48000.0, 24, 24, 24}}; // Smooth is at least 0.5 ms
    for (const auto& c : cases)
    {
        LayerEngine engine;
        engine.prepare(c.rate, 64, 2);
        engine.setSmooth(c.smooth);
        EXPECT_EQ(engine.dipLength(), c.dip) << c.smooth;
        EXPECT_EQ(engine.fadeInLength(), c.fadeIn) << c.smooth;
        EXPECT_EQ(engine.jumpDipLength(), c.jumpDip) << c.smooth;
    }
}

// Samples before and after song sample `jump` whose output (on a constant input of 1)
// is below 1: the dip before a repeat's jump back and the fade-in after it.
std::pair<int, int> dipAround(const Stereo& out, std::int64_t jump, std::int64_t window)
{
    int before = 0;
    int after = 0;
    for (std::int64_t s = jump - window; s < jump; ++s)
        before += readAt(out, s) < kScale ? 1 : 0;
    for (std::int64_t s = jump + 1; s < jump + window; ++s)
        after += readAt(out, s) < kScale ? 1 : 0;
    return {before, after};
}

TEST(TimeLane, ARepeatDipsRightBeforeJumpingBack)
{
    RenderSettings settings;
    settings.smoothMs = 0.5f;
    Stereo out = render(constant(60000, 1.0f), test::patternFrom("1bar|4+4:repeat:1/16"), settings);
    EXPECT_EQ(readAt(out, 30000), 0.0); // silent right at the jump
    EXPECT_EQ(dipAround(out, 30000, 3000), std::make_pair(23, 23));

    // A 1/64 slice at 999 BPM is 180 samples: the dip takes half of it, not the 50 ms of Smooth.
    settings.smoothMs = 50.0f;
    settings.tempo = 999.0;
    out = render(constant(20000, 1.0f), test::patternFrom("1bar|0+16:repeat:1/64"), settings);
    const std::int64_t wrap = 180 * 40;
    EXPECT_EQ(readAt(out, wrap), 0.0);
    const auto [before, after] = dipAround(out, wrap, 90);
    EXPECT_EQ(before, 89);
    EXPECT_EQ(after, 47); // the fade-in takes 1 ms
}

TEST(TimeLane, KeepPitchNeverReadsAudioLaterThanNow)
{
    // Silence until a step: any output before the step reaches the output would have
    // been read from the future.
    const std::size_t step = 40000;
    Stereo input(100000);
    for (std::size_t i = step; i < input.size(); ++i)
        input.left[i] = input.right[i] = (i % 7 == 0) ? 0.9f : -0.3f;
    for (const char* text :
         {"1bar|0+16:half:double-k", "1bar|0+16:half:2.9-k", "1bar|0+16:custom:0~192/192~0#custom-k",
          "1bar|0+16:custom:0~0/96~0/96~96/192~0#custom-k"})
    {
        const Stereo out = render(input, test::patternFrom(text), RenderSettings{});
        for (std::size_t i = 0; i < step + 8; ++i)
            ASSERT_EQ(out.left[i], 0.0f) << text << " at " << i;
        double energy = 0.0;
        for (std::size_t i = step + 8; i < out.size(); ++i)
            energy += out.left[i] * out.left[i];
        EXPECT_GT(energy, 1.0) << text;
    }
}

TEST(TimeLane, StoppedTransportPlaysTheInputAndKeepsCapturing)
{
    RenderSettings settings;
    settings.playing = false;
    const Stereo input = test::testSignal(20000);
    const Stereo out = render(input, test::patternFrom("1bar|0+16:repeat:1/16"), settings);
    for (std::size_t i = 8; i < out.size(); ++i)
        ASSERT_EQ(out.left[i], input.left[i - 8]) << i;
}

TEST(TimeLane, PeaksHoldEachTicksLargestInput)
{
    // 500 song samples per tick; input sample n is heard at song sample n. The level
    // leaves the samples next to tick boundaries quiet: where a boundary falls is a
    // matter of rounding. The host's blocks may or may not line up with the ticks, and
    // the second time round the host has jumped back to the song's start.
    Stereo input(100500);
    for (std::size_t i = 0; i < input.size(); ++i)
        if (i % 500 > 2 && i % 500 < 497)
            input.left[i] = -static_cast<float>((i / 500) % 192 + 1) / 256.0f;
    const Pattern layer = test::patternFrom("1bar|");
    for (std::size_t block : {500, 7, 512})
    {
        LayerEngine engine;
        engine.prepare(48000.0, 512, 2);
        for (const float scale : {1.0f, 0.5f})
        {
            Stereo out = input;
            for (float& v : out.left)
                v *= scale;
            for (std::size_t done = 0; done < out.size(); done += block)
            {
                const auto n = static_cast<int>(std::min(block, out.size() - done));
                float* channels[2] = {out.left.data() + done, out.right.data() + done};
                engine.process(channels, 2, n, layer, 3, {true, static_cast<double>(done) / 24000.0, 120.0});
            }
            const auto& published = engine.published();
            for (int tick = 0; tick < kTicks; ++tick)
                EXPECT_FLOAT_EQ(published.peaks[static_cast<std::size_t>(tick)].load(),
                                scale * static_cast<float>(tick + 1) / 256.0f)
                    << "block " << block << " scale " << scale << " tick " << tick;
            EXPECT_EQ(published.passes.load(), 1);
            EXPECT_EQ(published.slot.load(), 3);
            EXPECT_TRUE(published.playing.load());
        }
    }
}

} // namespace
} // namespace vantrel

namespace vantrel
{
namespace
{

TEST(TimeLane, AJumpOfMoreThanTwoSamplesRestartsTheSoundingBlock)
{
    // In the repeat's third slice the host position moves by `offset` samples from
    // output sample 38 000 on. Up to two samples the slice plays on; beyond, the block
    // restarts and takes a fresh slice from the live input.
    const Pattern layer = test::patternFrom("1bar|4+4:repeat:1/16");
    for (const double offset : {1.0, 2.0, 3.0})
    {
        const Stereo input = ramp(48000);
        Stereo out = input;
        LayerEngine engine;
        engine.prepare(48000.0, 1000, 2);
        for (std::size_t done = 0; done < out.size(); done += 1000)
        {
            float* channels[2] = {out.left.data() + done, out.right.data() + done};
            const double shift = done >= 38000 ? offset : 0.0;
            engine.process(channels, 2, 1000, layer, 0, {true, (done + shift) / 24000.0, 120.0});
        }
        // Output sample 40 000: 3 992 samples into the third slice, or 2 000 samples
        // into a slice taken live at output sample 38 000 (input 37 992).
        const double heard = out.left[40000] * kScale;
        EXPECT_NEAR(heard, offset <= 2.0 ? 24000.0 + 3992.0 : 37992.0 + 2000.0, 0.01) << offset;
    }
}

TEST(GrainEngine, SimilaritySearchTakesTheFirstOfEqualMatchesAndStaysBehindNow)
{
    // A pattern repeating every 16 samples matches itself equally well every 16 samples.
    CaptureBuffer capture;
    capture.prepare(48000.0, 64);
    const float cycle[16] = {1.0f,  0.75f, 0.5f, 0.25f, 0.0f, -0.25f, -0.5f, -0.75f,
                             -1.0f, -0.5f, 0.0f, 0.5f,  0.9f, 0.3f,   -0.3f, 0.2f};
    for (int i = 0; i < 20000; ++i)
        capture.write(cycle[i % 16], cycle[i % 16]);
    const int hop = 1200;
    const int range = 384;
    std::vector<float> scratch(static_cast<std::size_t>(GrainEngine::scratchSize(hop, range)));
    const std::int64_t live = capture.now() - 8;
    const std::int64_t continuation = live - 2000; // phase 0 of the cycle at continuation + 16k
    const std::int64_t nominal = continuation - 5000 + 7;
    const std::int64_t chosen =
        GrainEngine::bestMatch(capture, hop, range, continuation, nominal, live, scratch.data());
    // The lowest candidate in phase with the continuation.
    std::int64_t expected = nominal - range;
    while ((expected - continuation) % 16 != 0)
        ++expected;
    EXPECT_EQ(chosen, expected);
    // Near "now" the candidates stop where their points would pass the live input.
    const std::int64_t late =
        GrainEngine::bestMatch(capture, hop, range, live - 400, live - 100, live, scratch.data());
    EXPECT_LE(late + 4 * (400 / 4 - 1), live);
}

} // namespace
} // namespace vantrel

namespace vantrel
{
namespace
{

TEST(Resample, VintageHoldsWholeSamplesAndWarmDarkensOnlySlowPlayback)
{
    const Pattern slow = test::patternFrom("1bar|4+4:half:tape");
    RenderSettings settings;
    settings.resample = 1;
    const Stereo vintage = render(ramp(50000), slow, settings);
    int repeats = 0;
    for (std::int64_t s = 24300; s < 47000; ++s)
    {
        const double v = readAt(vintage, s);
        ASSERT_NEAR(v, std::round(v), 0.01) << s;
        repeats += readAt(vintage, s + 1) == v ? 1 : 0;
    }
    EXPECT_GT(repeats, 8000); // half speed: most samples are held once

    // Warm against Clean on noise: darker at half speed, identical where the speed is 1.
    Stereo noise(50000);
    std::uint32_t seed = 99;
    for (std::size_t i = 0; i < noise.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        noise.left[i] = noise.right[i] = ((seed >> 8) / 16777216.0f - 0.5f);
    }
    auto roughness = [](const Stereo& s, std::size_t from, std::size_t to)
    {
        double sum = 0.0;
        for (std::size_t i = from + 1; i < to; ++i)
            sum += std::pow(s.left[i] - s.left[i - 1], 2);
        return sum;
    };
    settings.resample = 0;
    const Stereo clean = render(noise, slow, settings);
    settings.resample = 2;
    const Stereo warm = render(noise, slow, settings);
    EXPECT_LT(roughness(warm, 30000, 47000), 0.5 * roughness(clean, 30000, 47000));
    for (std::size_t i = 8; i < 24000; ++i)
        ASSERT_EQ(warm.left[i], clean.left[i]) << i;

    const Pattern repeat = test::patternFrom("1bar|4+4:repeat:1/16");
    settings.resample = 0;
    const Stereo cleanRepeat = render(noise, repeat, settings);
    settings.resample = 2;
    const Stereo warmRepeat = render(noise, repeat, settings);
    for (std::size_t i = 24100; i < 29000; ++i)
        ASSERT_EQ(warmRepeat.left[i], cleanRepeat.left[i]) << i;
}

} // namespace
} // namespace vantrel

namespace vantrel
{
namespace
{

TEST(TimeLane, AVolumeChangeWithATimeChangeRidesOnTheTimeCrossfade)
{
    // At song sample 24 000 a reverse block and a mute block start together. The time
    // crossfade carries each side with its own volume: the old (live) sound with gain 1
    // fades out and the new, muted, reverse comes in silent.
    RenderSettings settings;
    const Stereo out =
        render(ramp(30000), test::patternFrom("1bar|4+4:reverse:normal,4+4:mute:silent"), settings);
    const int dip = 192; // 4 ms at 48 kHz
    for (int k = 0; k < dip; k += 7)
    {
        const double w = 0.5 - 0.5 * std::cos(M_PI * (1.0 - static_cast<double>(dip - k) / dip));
        EXPECT_NEAR(readAt(out, 24000 + k), (24000.0 + k) * (1.0 - w), 0.05) << k;
    }
    for (int k = dip; k < 3000; k += 101)
        EXPECT_EQ(readAt(out, 24000 + k), 0.0) << k;
}

} // namespace
} // namespace vantrel
