#include "engine/FilterLane.h"

#include "ui/model/Catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

namespace vantrel
{
namespace
{

constexpr double kRate = 48000.0;
constexpr int kFade = 96; // 2 ms at 48 kHz

shapes::FilterSetting setting(int kind, double frequency, double q, double amount = 1.0)
{
    shapes::FilterSetting s;
    s.kind = kind;
    s.frequency = frequency;
    s.q = q;
    s.amount = amount;
    return s;
}

/** Runs a mono signal through a fixed setting; returns the output. */
std::vector<float> run(const shapes::FilterSetting& s, const std::vector<float>& input, double rate = kRate)
{
    FilterLane lane;
    lane.prepare(rate, 1);
    std::vector<float> out;
    for (float x : input)
    {
        lane.process(&x, &s);
        out.push_back(x);
    }
    return out;
}

std::vector<float> sine(double hz, int samples, double amplitude = 1.0)
{
    std::vector<float> v;
    for (int i = 0; i < samples; ++i)
        v.push_back(static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate)));
    return v;
}

float peakFrom(const std::vector<float>& v, std::size_t from)
{
    float p = 0.0f;
    for (std::size_t i = from; i < v.size(); ++i)
        p = std::max(p, std::abs(v[i]));
    return p;
}

TEST(FilterLane, ResonantPeakIsBroughtBackToUnity)
{
    // The compensation is q / sqrt(1 - 1 / (4 q^2)) above q 0.7072 (1.499 at q 1.4):
    // the pass band drops by it and the resonant peak lands at unity.
    struct Case
    {
        double q;
        double compensation;
    };
    const Case cases[] = {{0.707, 1.0}, {1.4, 1.4988}, {2.0, 2.0656}};
    for (const auto& c : cases)
    {
        const auto lp = run(setting(shapes::filterLowPass, 1000.0, c.q), std::vector<float>(20000, 1.0f));
        EXPECT_NEAR(lp.back(), 1.0 / c.compensation, 2e-4) << c.q; // DC through the low-pass
        std::vector<float> nyquist(20000);
        for (std::size_t i = 0; i < nyquist.size(); ++i)
            nyquist[i] = i % 2 ? -1.0f : 1.0f;
        const auto hp = run(setting(shapes::filterHighPass, 1000.0, c.q), nyquist);
        EXPECT_NEAR(std::abs(hp.back()), 1.0 / c.compensation, 2e-4) << c.q;

        // The loudest sine through the low-pass comes out at (about) unity.
        float loudest = 0.0f;
        for (double hz = 100.0; hz <= 1100.0; hz += 20.0)
            loudest = std::max(
                loudest, peakFrom(run(setting(shapes::filterLowPass, 1000.0, c.q), sine(hz, 24000)), 12000));
        EXPECT_NEAR(loudest, 1.0f, 0.01f) << c.q;
    }
}

TEST(FilterLane, BandPassAndNotchAtTheirCentre)
{
    const auto bp = run(setting(shapes::filterBandPass, 1500.0, 1.2), sine(1500.0, 24000));
    EXPECT_NEAR(peakFrom(bp, 12000), 1.0f, 0.01f);
    const auto notch = run(setting(shapes::filterNotch, 1500.0, 1.0), sine(1500.0, 24000));
    EXPECT_LT(peakFrom(notch, 12000), 0.01f);
}

TEST(FilterLane, Crush4HoldsSixSamplesAndQuantisesToEighths)
{
    std::vector<float> input;
    for (int i = 0; i < 2000; ++i)
        input.push_back(static_cast<float>(0.3 + 0.4 * ((i * 3) % 7) / 7.0));
    const auto crush4 = catalog::variantIndex(modeFilter, "crush4");
    const auto s = shapes::filterShapeAt(crush4, 0.0, 0.0);
    const auto out = run(s, input);
    for (std::size_t i = kFade; i < out.size(); ++i)
    {
        const std::size_t held = i - i % 6;
        ASSERT_EQ(out[i], std::round(input[held] * 8.0f) / 8.0f) << i;
    }
}

TEST(FilterLane, HoldRateAtOrAboveNearlyHalfTheRateRefreshesEverySample)
{
    std::vector<float> input;
    for (int i = 0; i < 400; ++i)
        input.push_back(static_cast<float>(0.3 + 0.4 * ((i * 5) % 11) / 11.0));
    // 44.1 kHz: "crushup" ends at 20 kHz, clamped to 0.45 x rate (above 0.44 x rate).
    const auto out = run(setting(shapes::filterCrush, 20000.0, 16.0), input, 44100.0);
    for (std::size_t i = 200; i < out.size(); ++i)
        ASSERT_NEAR(out[i], input[i], 1.0 / 32768.0) << i;
}

TEST(FilterLane, DriveFollowsItsFrequencyDestroyIsFixed)
{
    // A loud sample sets the peak follower, a quiet one is then pushed up by the drive.
    const std::vector<float> input{1.0f, 0.1f, 0.1f, 0.1f};
    struct Case
    {
        int kind;
        double frequency;
        double q;
        double drive; // the expected c
    };
    const Case cases[] = {
        {shapes::filterDrive, 20000.0, 24.0, 0.0}, // top of the scale: no drive
        {shapes::filterDrive, 20.0, 24.0, 23.0},   // bottom: the full ceiling
        {shapes::filterDrive, 632.4555, 24.0, std::sqrt(24.0) - 1.0},
    };
    for (const auto& c : cases)
    {
        auto s = setting(c.kind, c.frequency, c.q);
        FilterLane lane;
        lane.prepare(kRate, 1);
        lane.setFadeLength(1); // full wet from the first sample
        float out = 0.0f;
        for (float x : input)
        {
            out = x;
            lane.process(&out, &s);
        }
        const double e = std::exp(-3.0 / (0.05 * kRate));
        const double expected = c.drive > 0.001 ? std::tanh(0.1 / e * c.drive) / std::tanh(c.drive) * e : 0.1;
        EXPECT_NEAR(out, expected, 1e-4) << c.frequency;
    }
}

TEST(FilterLane, SameKindGlidesOnOtherKindFadesOutFirst)
{
    // DC through a high-pass or band-pass is removed; only a fade of the filter
    // itself lets the dry DC through.
    FilterLane lane;
    lane.prepare(kRate, 1);
    const auto hp = setting(shapes::filterHighPass, 300.0, 0.707);
    const auto hp2 = setting(shapes::filterHighPass, 900.0, 0.707);
    const auto bp = setting(shapes::filterBandPass, 900.0, 1.0);
    auto step = [&](const shapes::FilterSetting* s)
    {
        float x = 1.0f;
        lane.process(&x, s);
        return x;
    };
    for (int i = 0; i < 20000; ++i)
        step(&hp);
    float worst = 0.0f;
    for (int i = 0; i < 2000; ++i)
        worst = std::max(worst, std::abs(step(&hp2)));
    EXPECT_LT(worst, 0.02f); // no gap: the filter stays in

    // Another kind: the old one fades out over 2 ms (the dry DC comes back fully),
    // then the new one fades in over 2 ms.
    std::vector<float> out;
    for (int i = 0; i < 20000; ++i)
        out.push_back(step(&bp));
    EXPECT_LT(out[kFade / 2 - 1], 0.9f);
    EXPECT_EQ(out[kFade - 1], 1.0f);
    EXPECT_GT(out[kFade + kFade / 2], 0.1f);
    EXPECT_LT(std::abs(out.back()), 0.01f);

    // No block: fades out to the untouched signal and turns off.
    for (int i = 0; i < kFade; ++i)
        step(nullptr);
    EXPECT_TRUE(lane.off());
    EXPECT_EQ(step(nullptr), 1.0f);
}

TEST(FilterLane, WetAmountMixesDryAndFiltered)
{
    const auto hp = setting(shapes::filterHighPass, 300.0, 0.707, 0.25);
    const auto out = run(hp, std::vector<float>(20000, 1.0f));
    EXPECT_NEAR(out.back(), 0.75f, 1e-3);
}

TEST(FilterLane, EveryVariantStaysFiniteAndFreeOfDenormals)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const auto count = static_cast<int>(catalog::filterVariants().size());
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        for (int v = 0; v < count; ++v)
        {
            FilterLane lane;
            lane.prepare(rate, 2);
            const int samples = static_cast<int>(rate);
            for (int i = 0; i < samples; ++i)
            {
                const double beats = i / (rate / 2.0);
                const auto s = shapes::filterShapeAt(v, std::min(1.0, beats / 4.0), beats);
                // Noise, then silence for the tail to decay in.
                float frame[2] = {0.0f, 0.0f};
                if (i < rate / 4)
                {
                    frame[0] = noise(random);
                    frame[1] = noise(random) * 1e-3f;
                }
                lane.process(frame, &s);
                for (float y : frame)
                {
                    ASSERT_TRUE(std::isfinite(y)) << v << " " << i;
                    ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << v << " " << i;
                    ASSERT_LE(std::abs(y), 8.0f) << v << " " << i;
                }
            }
        }
    }
}

} // namespace
} // namespace vantrel
