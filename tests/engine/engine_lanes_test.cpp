// The volume and filter lanes and the band split inside a whole layer engine.
#include "engine_render.h"

#include "ui/model/Catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace vantrel
{
namespace
{

using test::render;
using test::RenderSettings;
using test::Stereo;

/**
 * Patterns that play every volume shape and every filter shape, four of each a bar,
 * one a beat, the two lanes side by side.
 */
std::vector<std::string> everyLaneShape()
{
    std::vector<std::string> texts;
    const int volumes = catalog::variantCount(modeMute);
    const int filters = catalog::variantCount(modeFilter);
    for (int first = 0; first < std::max(volumes, filters); first += 4)
    {
        std::string text = "1bar|";
        for (int k = 0; k < 4; ++k)
        {
            const std::string at = std::to_string(4 * k) + "+4:";
            if (first + k < volumes)
                text += at + "mute:" + std::string(catalog::variantId(modeMute, first + k)) + ",";
            if (first + k < filters)
                text += at + "filter:" + std::string(catalog::variantId(modeFilter, first + k)) +
                        (k == 1 ? "%60," : ",");
        }
        text.pop_back();
        texts.push_back(text);
    }
    // Both lanes over a time block, and drawn curves with cycles and tones.
    texts.push_back("1bar|0+8:repeat:1/8,0+6:mute:gate16,6+6:mute:pump8,0+8:filter:lpdown,8+8:filter:crush4");
    texts.push_back("1bar|0+16:drawn:0~0/96~192~30/192~0@24,0+8:filterdrawn:0~0/192~192#hpup,"
                    "8+8:filterdrawn:0~192/192~40@12#destroy");
    return texts;
}

TEST(EngineLanes, OutputDoesNotDependOnTheHostBlockSize)
{
    const Stereo input = test::testSignal(96000 + 700);
    for (const auto& text : everyLaneShape())
    {
        const Pattern layer = test::patternFrom(text);
        for (const int band : {0, 1})
        {
            RenderSettings settings;
            settings.band = band;
            settings.startBeats = -0.1;
            settings.blockSize = 4096;
            const Stereo reference = render(input, layer, settings);
            for (const int blockSize : {1, 7, 512})
            {
                settings.blockSize = blockSize;
                const Stereo out = render(input, layer, settings);
                for (std::size_t i = 0; i < out.size(); ++i)
                {
                    ASSERT_EQ(out.left[i], reference.left[i])
                        << text << " block " << blockSize << " at " << i;
                    ASSERT_EQ(out.right[i], reference.right[i])
                        << text << " block " << blockSize << " at " << i;
                }
            }
        }
    }
}

TEST(EngineLanes, EveryShapeStaysFiniteAndFreeOfDenormals)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        const Stereo input = test::testSignal(static_cast<std::size_t>(rate * 1.1), rate);
        for (const auto& text : everyLaneShape())
        {
            RenderSettings settings;
            settings.rate = rate;
            settings.band = 2;
            settings.tempo = 233.0; // a little over a bar
            const Stereo out = render(input, test::patternFrom(text), settings);
            for (std::size_t i = 0; i < out.size(); ++i)
                for (const float v : {out.left[i], out.right[i]})
                {
                    ASSERT_TRUE(std::isfinite(v)) << text << " at " << i;
                    ASSERT_TRUE(v == 0.0f || std::fpclassify(v) == FP_NORMAL) << text << " at " << i;
                    ASSERT_LT(std::abs(v), 4.0f) << text << " at " << i;
                }
        }
    }
}

TEST(EngineLanes, VolumeAndFilterChangesDoNotClick)
{
    // A 110 Hz sine of amplitude 0.5 steps by at most 0.0072 per sample. A gain edge
    // slewed over 2 ms adds at most 0.5 / 96, a volume crossfade over 4 ms about
    // 0.5 x pi / 2 / 192, and a filter fading in or out over 2 ms about 0.5 x pi / 2 / 96;
    // they never all peak at once, so 0.02 holds (a cut without a fade would step by up
    // to 0.5). Drive is left out: steepening the wave is what it does.
    const double bound = 0.02;
    const double rate = 48000.0;
    Stereo input(static_cast<std::size_t>(rate * 4.2));
    for (std::size_t i = 0; i < input.size(); ++i)
        input.left[i] = input.right[i] =
            static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 110.0 * i / rate));
    const char* const patterns[] = {
        "1bar|0+4:filter:lp,4+4:filter:hp,8+2:filter:bpup,10+2:filter:notch,12+4:filter:hpdown",
        "1bar|0+2:mute:silent,2+2:mute:duck,4+4:mute:gate16,8+3:mute:pump,11+5:mute:fadein,"
        "2+6:filter:phone%50,9+7:filter:wob8",
        "1bar|0+8:drawn:0~0/96~192/96~0/192~192,8+8:mute:trance2,0+16:filterdrawn:0~100/192~192#lp",
    };
    for (const char* text : patterns)
    {
        RenderSettings settings;
        settings.tempo = 128.0;
        const auto [largest, where] = test::largestStep(render(input, test::patternFrom(text), settings));
        EXPECT_LE(largest, bound) << text << " at " << where;
    }
}

/** Amplitude of a sine from its mean square over [from, to). */
double amplitude(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(2.0 * sum / static_cast<double>(to - from));
}

TEST(EngineLanes, HighsBandLeavesTheLowsUntouchedWhateverThePatternDoes)
{
    // A 40 Hz tone and a 2 kHz tone through a bar that mutes everything, with the
    // effect restricted to the highs above 200 Hz: the low tone comes through whole.
    const double rate = 48000.0;
    const std::size_t n = 96000;
    Stereo low(n);
    Stereo both(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        low.left[i] = low.right[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 40.0 * t));
        both.left[i] = both.right[i] =
            low.left[i] + static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 2000.0 * t));
    }
    RenderSettings settings;
    settings.band = 1;
    settings.split = 200.0f;
    const Pattern mute = test::patternFrom("1bar|0+16:mute:silent");
    const Stereo out = render(both, mute, settings);
    // Steady state: the 2 kHz tone is gone, the 40 Hz tone keeps its level.
    EXPECT_NEAR(amplitude(out.left, 48000, n), 0.5, 0.005);
    const Stereo lowOnly = render(low, mute, settings);
    double difference = 0.0;
    for (std::size_t i = 48000; i < n; ++i)
        difference = std::max(difference, static_cast<double>(std::abs(out.left[i] - lowOnly.left[i])));
    EXPECT_LT(difference, 0.01);

    // With the full band the same pattern silences both.
    settings.band = 0;
    const Stereo full = render(both, mute, settings);
    EXPECT_LT(amplitude(full.left, 48000, n), 1e-6);
}

} // namespace
} // namespace vantrel
