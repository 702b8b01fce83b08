// The lanes, the band split, the transport and a whole layer engine playing them
// allocate nothing once prepared.
#include "engine_render.h"
#include "support/allocation_counter.h"

#include "engine/BandSplit.h"
#include "engine/FilterLane.h"
#include "engine/HostTransport.h"
#include "engine/VolumeLane.h"
#include "ui/model/Catalog.h"
#include "ui/model/FilterShapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel
{
namespace
{

// All lanes and buffers are prepared before the counter exists, so only the per-sample and
// per-block calls fall inside the checked span.
TEST(RealTime, LanesAndTransportAllocateNothing)
{
    VolumeLane volume;
    FilterLane filter;
    BandSplit split;
    HostTransport transport;
    volume.prepare(48000.0);
    filter.prepare(48000.0, 2);
    split.prepare(48000.0, 2);
    split.setBand(2);
    Curve curve;
    curve.pointCount = 2;
    curve.points[1] = {192, 192, 0};
    const std::vector<float> loopData(1000, 0.25f);
    PreviewLoop loop;
    loop.channels[0] = loop.channels[1] = loopData.data();
    loop.length = 1000;
    std::vector<float> buffer(512);
    float* channels[] = {buffer.data()};

    // Created after setup, so setup's own allocations stay outside the checked counts.
    const vantrel::test::AllocationCounter counter;
    for (int v = 0; v < catalog::variantCount(modeMute); ++v)
    {
        Block block;
        // Every fifth variant runs as a drawn block, so the curve path is covered too, and the
        // last argument alternates.
        block.mode = v % 5 == 0 ? modeDrawn : modeMute;
        block.variant = static_cast<std::uint8_t>(v);
        volume.start(block, curve, 0.1, 1.0, 24000.0, v % 2 == 0);
        for (int i = 0; i < 300; ++i)
            volume.next();
    }
    volume.startNone(true);
    split.setEngaged(true);
    // Each filter variant is stepped through x 0 to 1 and beats 0 to 3, with the engaged band
    // split feeding it.
    for (int v = 0; v < catalog::variantCount(modeFilter); ++v)
        for (int i = 0; i < 300; ++i)
        {
            const auto setting = shapes::filterShapeAt(v, i / 300.0, i / 100.0);
            float frame[2] = {0.5f, -0.25f};
            float complement[2];
            split.process(frame, complement);
            filter.process(frame, &setting);
        }
    HostPosition host;
    host.hasPlayHead = true;
    for (int block = 0; block < 8; ++block)
    {
        // The fifth argument is true for the first four blocks and false after, so both states
        // run; the preview renders only while running.
        const auto t = transport.advance(host, 512, 48000.0, true, block < 4, loop);
        if (t.previewRunning)
            renderPreview(channels, 1, 512, loop, t.previewSample, 48000.0);
    }
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(counter.frees(), 0);
}

TEST(RealTime, EngineWithLanesAllocatesNothingOnceRunning)
{
    // One layer mixing repeat, gate, drawn volume, a filter wobble and a drawn filter.
    const Pattern layer = test::patternFrom("1bar|0+4:repeat:1/16,0+6:mute:gate16,6+10:drawn:0~0/192~192@24,"
                                            "0+8:filter:wob8,8+8:filterdrawn:0~192/192~0#crush4");
    LayerEngine engine;
    engine.prepare(48000.0, 512, 2);
    engine.setBand(1);
    engine.reset();
    test::Stereo audio = test::testSignal(512);
    float* channels[] = {audio.left.data(), audio.right.data()};
    EnginePosition position;
    position.playing = true;
    const vantrel::test::AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        // 24000 samples a beat is 120 BPM at 48 kHz.
        position.beats = block * 512 / 24000.0;
        // The last 50 blocks run stopped, so the stopping path is also counted.
        position.playing = block < 150; // and stopped at the end
        engine.process(channels, 2, 512, layer, 0, position);
    }
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(counter.frees(), 0);
}

} // namespace
} // namespace vantrel
