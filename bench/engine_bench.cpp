// Cost of the layer engine, stereo at 48 kHz in 512-sample blocks (or --block=N) at 120 BPM.
//
// Each block is the same fresh noise (the 4 KiB copy is inside the figure). Every figure is reported twice:
// as a real-time factor ("rtf": seconds of audio per second of CPU) and as "xDelay", the time over that of a
// bare 32-sample stereo delay line measured in alternation with it (DelayReference.h).
#include "engine/LayerChain.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include "DelayReference.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace vantrel;

using bench::add;
using bench::kBlock;
using bench::kRate;
using bench::measure;
using bench::StereoBlock;
constexpr double kTempo = 120.0;

// Plays a slot through the layer chain, as the processor does; `layerCount` 1 plays
// its first layer through one engine alone.
void slot(benchmark::State& state, const std::string& text, int band, int resample,
          int layerCount = kMaxLayers)
{
    const auto parsed = parsePattern(text);
    if (!parsed)
    {
        state.SkipWithError("pattern text does not parse");
        return;
    }
    const auto chain = std::make_unique<LayerChain>();
    chain->prepare(kRate, kBlock, 2);
    EngineSettings settings;
    settings.band = band;
    settings.bandSplitHz = 250.0f;
    settings.resample = resample;
    chain->apply(settings);
    LayerEngine single;
    single.prepare(kRate, kBlock, 2);
    Pattern firstLayer = *parsed;
    firstLayer.layers.clear();

    // Every block starts from the same noise: fed its own output, a slot that mutes
    // would go on to measure silence.
    StereoBlock source;
    std::uint32_t seed = 7;
    source.fill(seed);
    StereoBlock block;
    const double beatsPerSample = kTempo / 60.0 / kRate;
    long blocks = 0;
    measure(state,
            [&]
            {
                block.left = source.left;
                block.right = source.right;
                const EnginePosition position{true, static_cast<double>(blocks) * kBlock * beatsPerSample,
                                              kTempo};
                if (layerCount == 1)
                    single.process(block.channels, 2, kBlock, firstLayer, 0, position);
                else
                    chain->process(block.channels, 2, kBlock, *parsed, 0, position);
                benchmark::DoNotOptimize(block.left.data());
                ++blocks;
            });
}

} // namespace

// What a prepared processor's four engines hold at 48 kHz (their own storage included):
// the growth of the resident size, printed before the benchmarks run.
void reportMemory()
{
    const std::size_t before = bench::residentBytes();
    const auto chain = std::make_unique<LayerChain>();
    chain->prepare(kRate, kBlock, 2);
    std::size_t capture = 0;
    for (int k = 0; k < LayerChain::kLayers; ++k)
        capture += static_cast<std::size_t>(chain->engine(k).captureCapacity()) * 2 * sizeof(float);
    const std::size_t total = bench::residentBytes() - before;
    std::printf("memory: four prepared engines add %.2f MiB resident: %.2f MiB capture, %.3f MiB else\n",
                total / 1048576.0, capture / 1048576.0, (static_cast<double>(total) - capture) / 1048576.0);
}

int main(int argc, char** argv)
{
    bench::takeBlockFlag(argc, argv);
    std::printf("host block: %d samples\n", kBlock);
    reportMemory();
    add("delayLine32", bench::delayLine);
    add("emptyLayer", [](benchmark::State& s) { slot(s, "1bar|", 0, 0, 1); });
    add("emptySlot", [](benchmark::State& s) { slot(s, "1bar|", 0, 0); });
    const auto bank = defaultBankTexts();
    for (std::size_t k = 0; k < bank.size(); ++k)
    {
        const std::string text(bank[k]);
        add("bank/" + std::to_string(k + 1), [text](benchmark::State& s) { slot(s, text, 0, 0); });
    }
    add("stressSlot",
        [](benchmark::State& s)
        {
            slot(s,
                 "1bar|0+16:half:keep;1bar|0+16:custom:0~0/96~96/192~0#custom-k;1bar|0+16:filter:wob8;"
                 "1bar|0+16:mute:gate16",
                 1, 2);
        });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
