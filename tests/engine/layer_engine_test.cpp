// The whole layer engine: latency, block-size invariance, sanity of every kind of
// block, and the absence of clicks at block changes.
#include "engine_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vantrel
{
namespace
{

using test::render;
using test::RenderSettings;
using test::Stereo;

// Patterns that together exercise every time mode and variant family, volume and
// filter lanes, chance, refresh, cycles, fine curves, glides and keep pitch.
const char* const kPatterns[] = {
    "1bar|0+4:repeat:1/16,4+4:half:tape,8+4:reverse:normal,12+4:stop:tape",
    "1bar|0+4:start:brake,4+4:scratch:1/8,8+4:half:double,12+4:half:keep",
    "1bar|0+8:repeat:1/64-r1/8,8+8:repeat:1/8T?50",
    "1bar|0+16:custom:0~0/96~192/192~0#half-g4,0+8:mute:gate16,8+8:filter:wob8",
    "1bar|2+6:custom:0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@96!5,8+8:half:0.37-k",
    "1bar|0+16:custom:0~0/48~0/48~48/96~48/96~96/144~96/144~144/192~144#repeat-r1/4-k,4+8:filter:crush4",
    "half|0+8:half:quarter,8+8:reverse:double,0+16:drawn:0~192/96~0~20/192~192",
    "3beats|0+5:scratch:1/16,5+11:stop:turntable?2/3,0+16:mute:pump",
};

TEST(LayerEngine, CleanUnitySpeedIsTheInputEightSamplesLate)
{
    const Stereo input = test::testSignal(30000);
    // Empty (the quiet path) and a pattern whose only block is never reached (the full path).
    for (const char* text : {"1bar|", "4bars|15+1:repeat:1/16"})
    {
        RenderSettings settings;
        settings.blockSize = 333;
        const Stereo out = render(input, test::patternFrom(text), settings);
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            const float expectLeft = i >= 8 ? input.left[i - 8] : 0.0f;
            const float expectRight = i >= 8 ? input.right[i - 8] : 0.0f;
            ASSERT_EQ(out.left[i], expectLeft) << text << " at " << i;
            ASSERT_EQ(out.right[i], expectRight) << text << " at " << i;
        }
    }
}

TEST(LayerEngine, IdleLayerStaysExactAcrossTheCaptureRingsEnd)
{
    // Longer than the ring (2^20 samples at 48 kHz), in blocks that never line up with it.
    const Stereo input = test::testSignal((std::size_t{1} << 20) + 20000);
    RenderSettings settings;
    settings.blockSize = 4093;
    const Stereo out = render(input, test::patternFrom("1bar|"), settings);
    for (std::size_t i = 8; i < input.size(); ++i)
    {
        ASSERT_EQ(out.left[i], input.left[i - 8]) << i;
        ASSERT_EQ(out.right[i], input.right[i - 8]) << i;
    }
}

TEST(LayerEngine, OutputDoesNotDependOnTheHostBlockSize)
{
    const double tempo = 150.0;
    const std::size_t length = 96000 * 5 / 4; // a bar and a quarter at 150 BPM
    const Stereo input = test::testSignal(length);
    for (const char* text : kPatterns)
    {
        for (int resample : {0, 2})
        {
            RenderSettings settings;
            settings.tempo = tempo;
            settings.resample = resample;
            settings.startBeats = -0.3;
            settings.blockSize = 4096;
            const Stereo reference = render(input, test::patternFrom(text), settings);
            for (int blockSize : {1, 7, 64, 512})
            {
                settings.blockSize = blockSize;
                const Stereo out = render(input, test::patternFrom(text), settings);
                for (std::size_t i = 0; i < length; ++i)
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

TEST(LayerEngine, NoNaNInfinityOrDenormalsAtCommonRates)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        const Stereo input = test::testSignal(static_cast<std::size_t>(rate * 2.2), rate);
        for (const char* text : kPatterns)
        {
            for (int resample : {0, 1, 2})
            {
                RenderSettings settings;
                settings.rate = rate;
                settings.tempo = 133.0;
                settings.resample = resample;
                const Stereo out = render(input, test::patternFrom(text), settings);
                for (std::size_t i = 0; i < out.size(); ++i)
                    for (float v : {out.left[i], out.right[i]})
                    {
                        ASSERT_TRUE(std::isfinite(v)) << text << " at " << i;
                        ASSERT_TRUE(v == 0.0f || std::fpclassify(v) == FP_NORMAL) << text << " at " << i;
                        ASSERT_LT(std::abs(v), 4.0f) << text << " at " << i;
                    }
            }
        }
    }
}

} // namespace
} // namespace vantrel
