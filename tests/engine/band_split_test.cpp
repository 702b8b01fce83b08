#include "engine/BandSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vantrel
{
namespace
{

struct Run
{
    std::vector<float> processed;  // what the effect would get
    std::vector<float> complement; // what is added after the mix (already 8 samples late)
};

Run splitSine(BandSplit& split, double hz, double rate, int samples, int startAt = 0)
{
    Run r;
    for (int i = startAt; i < startAt + samples; ++i)
    {
        float frame = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
        float complement = 0.0f;
        split.process(&frame, &complement);
        r.processed.push_back(frame);
        r.complement.push_back(complement);
    }
    return r;
}

/** Amplitude of a sine from its mean square (a sampled peak misses the crest). */
float amplitudeFrom(const std::vector<float>& v, std::size_t from)
{
    double sum = 0.0;
    for (std::size_t i = from; i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return static_cast<float>(std::sqrt(2.0 * sum / static_cast<double>(v.size() - from)));
}

TEST(BandSplit, TheOtherBandPassesUntouchedByTheEffect)
{
    struct Case
    {
        int band;
        double hz; // a tone well inside the band the effect does not get
    };
    const Case cases[] = {{1, 40.0}, {1, 25.0}, {2, 5000.0}};
    for (const auto& c : cases)
    {
        BandSplit split;
        split.prepare(48000.0, 1);
        split.setBand(c.band);
        split.setSplit(200.0f);
        split.setEngaged(true);
        const auto r = splitSine(split, c.hz, 48000.0, 48000);
        // The effect may do anything to its band (even silence it): the tone still
        // comes through the complement at full level.
        EXPECT_NEAR(amplitudeFrom(r.complement, 24000), 1.0f, 0.01f) << c.hz;
        EXPECT_LT(amplitudeFrom(r.processed, 24000), 0.03f) << c.hz;
    }
}

TEST(BandSplit, BandsAddUpToAnAllPass)
{
    // Fourth-order Linkwitz-Riley: the two sides sum flat at every frequency,
    // the crossover included (a Butterworth pair would bump there).
    for (const double hz : {60.0, 200.0, 700.0, 3000.0})
    {
        BandSplit split;
        split.prepare(48000.0, 1);
        split.setBand(1);
        split.setSplit(200.0f);
        split.setEngaged(true);
        const auto r = splitSine(split, hz, 48000.0, 48000);
        std::vector<float> sum;
        for (std::size_t i = BandSplit::kDelay; i < r.processed.size(); ++i)
            sum.push_back(r.processed[i - BandSplit::kDelay] + r.complement[i]);
        EXPECT_NEAR(amplitudeFrom(sum, 24000), 1.0f, 0.005f) << hz;
    }
}

TEST(BandSplit, FadesBackToFullBandOverTwentyMillisecondsWhenStopped)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        const int fade = static_cast<int>(std::lround(0.02 * rate));
        BandSplit split;
        split.prepare(rate, 1);
        split.setBand(1);
        split.setSplit(200.0f);
        split.setEngaged(true);
        auto r = splitSine(split, 50.0, rate, fade);
        EXPECT_TRUE(split.active());
        EXPECT_NE(r.processed[fade / 2],
                  static_cast<float>(std::sin(2.0 * std::numbers::pi * 50.0 * (fade / 2) / rate)));

        splitSine(split, 50.0, rate, 4 * fade, fade);
        split.setEngaged(false); // the transport stopped
        r = splitSine(split, 50.0, rate, fade + 20, 5 * fade);
        for (int i = 0; i < fade + 20; ++i)
        {
            const auto x =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * 50.0 * (5 * fade + i) / rate));
            if (i < fade - 1)
            {
                EXPECT_NE(r.processed[i], x) << rate << " " << i; // still fading
            }
            else
            {
                EXPECT_EQ(r.processed[i], x) << rate << " " << i; // full band, untouched
            }
            if (i >= fade - 1 + BandSplit::kDelay)
            {
                EXPECT_EQ(r.complement[i], 0.0f) << rate << " " << i;
            }
        }
        EXPECT_FALSE(split.active());
        EXPECT_TRUE(split.complementSilent());
    }
}

TEST(BandSplit, ChangingBandFadesOutThenIn)
{
    BandSplit split;
    split.prepare(48000.0, 1);
    split.setBand(1);
    split.setEngaged(true);
    splitSine(split, 1000.0, 48000.0, 4800);
    split.setBand(2);
    // Highs to lows: 20 ms out to full band, then 20 ms into the lows.
    const auto r = splitSine(split, 1000.0, 48000.0, 1920, 4800);
    EXPECT_EQ(r.processed[959],
              static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * (4800 + 959) / 48000.0)));
    EXPECT_LT(std::abs(r.processed[1919]), 0.01f); // a 1 kHz tone is not in the lows
}

TEST(BandSplit, SilenceLeavesNoDenormals)
{
    BandSplit split;
    split.prepare(44100.0, 2);
    split.setBand(2);
    split.setSplit(40.0f);
    split.setEngaged(true);
    for (int i = 0; i < 44100 * 20; ++i)
    {
        float frame[2] = {i < 4410 ? 1.0f : 0.0f, i < 4410 ? -0.5f : 0.0f};
        float complement[2];
        split.process(frame, complement);
        for (int ch = 0; ch < 2; ++ch)
        {
            ASSERT_NE(std::fpclassify(frame[ch]), FP_SUBNORMAL) << i;
            ASSERT_NE(std::fpclassify(complement[ch]), FP_SUBNORMAL) << i;
            ASSERT_TRUE(std::isfinite(frame[ch]));
        }
    }
}

} // namespace
} // namespace vantrel
