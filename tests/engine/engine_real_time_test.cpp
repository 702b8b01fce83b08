// The audio path allocates nothing, and block changes stay free of clicks.
#include "engine_render.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vantrel
{
namespace
{

using test::Stereo;

const char* const kBusyPatterns[] = {
    "1bar|0+4:repeat:1/16-r1/8,4+4:half:keep,8+4:custom:0~0/96~192/192~0#custom-k,12+4:scratch:1/16",
    "1bar|0+8:half:double,8+8:stop:brake,0+8:drawn:0~192/96~0/192~192@24,0+16:filter:crushwob8",
    "2bars|0+16:custom:0~0/48~24/96~0/144~24/192~0@96#repeat-r1/4,0+16:mute:trance2,0+16:filterdrawn:0~96/"
    "192~192#wob8",
};

TEST(EngineRealTime, ProcessingAllocatesNothing)
{
    const Stereo input = test::testSignal(48000);
    for (const char* text : kBusyPatterns)
    {
        const Pattern layer = test::patternFrom(text);
        const Pattern empty = test::patternFrom("1bar|");
        for (int resample : {0, 1, 2})
        {
            LayerEngine engine;
            engine.prepare(48000.0, 512, 2);
            engine.setResample(resample);
            engine.setBand(1);
            engine.setBandSplit(300.0f);
            Stereo out = input;
            const vantrel::test::AllocationCounter counter;
            for (std::size_t done = 0; done + 512 <= out.size(); done += 512)
            {
                float* channels[2] = {out.left.data() + done, out.right.data() + done};
                const bool stopped = done > 30000 && done < 36000;
                const double beats = done / 24000.0 + (done > 40000 ? 1.37 : 0.0); // a jump
                engine.process(channels, 2, 512, done > 44000 ? empty : layer, 0, {!stopped, beats, 120.0});
                engine.setSmooth(done > 20000 ? 0.5f : 4.0f);
            }
            EXPECT_EQ(counter.count(), 0) << text;
            EXPECT_EQ(counter.frees(), 0) << text;
        }
    }
}

TEST(EngineRealTime, TheCounterSeesMallocNewAndFree)
{
    // The checks above pass only if the counter can see heap calls, in this build and
    // under the sanitizers alike (where their own hooks feed it).
    void* volatile kept = nullptr;
    const vantrel::test::AllocationCounter counter;
    kept = std::malloc(32);
    std::free(kept);
    auto owned = std::make_unique<std::vector<float>>(100);
    owned.reset();
    EXPECT_GE(counter.count(), 3);
    EXPECT_GE(counter.frees(), 3);
}

TEST(EngineRealTime, BlockChangesDoNotClick)
{
    // A low sine of amplitude 0.5 steps by at most 0.0072 per sample. Played at up to
    // 3x, dipped to silence over 1 ms at the shortest (0.5 x pi / 48 per sample),
    // cross-faded over 4 ms and gated with a 2 ms slew, the output may step by about
    // 0.022 + 0.016 + 0.008 + 0.005; a cut without a fade would step by up to 1.
    const double bound = 0.055;
    const double rate = 48000.0;
    Stereo input(static_cast<std::size_t>(rate * 4.5));
    for (std::size_t i = 0; i < input.size(); ++i)
        input.left[i] = input.right[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 110.0 * i / rate));
    const char* const patterns[] = {
        "1bar|0+2:repeat:1/32,2+2:half:double,4+3:reverse:double,7+1:repeat:1/"
        "64,8+4:stop:turntable,12+4:start:tape",
        "1bar|0+3:scratch:1/16,3+5:half:3,8+2:repeat:1/8T,10+3:half:quarter,13+3:half:keep",
        "1bar|0+16:custom:0~0/96~192/192~0#g0,0+4:mute:gate16,4+4:mute:pump8,8+8:mute:trance3",
        "1bar|0+8:custom:0~0/48~0/48~48/96~48/96~96/144~96/144~144/192~144#repeat,8+8:repeat:1/16-r1/8?50",
        "half|0+5:reverse:normal,5+6:half:tape,11+5:repeat:1/16,0+16:filter:wob16",
    };
    for (const char* text : patterns)
    {
        for (int resample : {0, 2})
        {
            test::RenderSettings settings;
            settings.resample = resample;
            settings.tempo = 128.0;
            const Stereo out = test::render(input, test::patternFrom(text), settings);
            const auto [largest, where] = test::largestStep(out);
            EXPECT_LE(largest, bound) << text << " resample " << resample << " at " << where;
        }
    }
}

} // namespace
} // namespace vantrel
