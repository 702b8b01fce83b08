// Cost of the layer engine, stereo at 48 kHz in 512-sample blocks at 120 BPM.
//
// Every figure is reported twice: as a real-time factor ("rtf": seconds of audio per
// second of CPU) and as "xDelay", the time per block over that of a bare 32-sample
// stereo delay line measured at the start of the same run.
#include "engine/LayerEngine.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace vantrel;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kTempo = 120.0;

double referenceSecondsPerBlock = 0.0;

struct StereoBlock
{
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
    float* channels[2] = {left.data(), right.data()};

    void fill(std::uint32_t& seed)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            left[static_cast<std::size_t>(i)] = ((seed >> 8) / 16777216.0f - 0.5f) * 0.5f;
            right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
        }
    }
};

// The reference: what a plug-in that only delays by 32 samples costs.
class DelayLine
{
public:
    void process(float* const* channels)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& ring = rings[static_cast<std::size_t>(ch)];
            int p = pos;
            float* data = channels[ch];
            for (int i = 0; i < kBlock; ++i)
            {
                const float in = data[i];
                data[i] = ring[static_cast<std::size_t>(p)];
                ring[static_cast<std::size_t>(p)] = in;
                p = (p + 1) & 31;
            }
        }
        pos = (pos + kBlock) & 31;
    }

private:
    std::array<std::array<float, 32>, 2> rings{};
    int pos = 0;
};

double measureReference()
{
    DelayLine line;
    StereoBlock block;
    std::uint32_t seed = 1;
    block.fill(seed);
    long blocks = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    while (elapsed < 0.3)
    {
        for (int k = 0; k < 1000; ++k)
        {
            line.process(block.channels);
            benchmark::DoNotOptimize(block.left.data());
            benchmark::ClobberMemory();
        }
        blocks += 1000;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return elapsed / static_cast<double>(blocks);
}

void report(benchmark::State& state, double seconds, long blocks)
{
    const double perBlock = seconds / static_cast<double>(blocks);
    state.counters["rtf"] = (kBlock / kRate) / perBlock;
    state.counters["xDelay"] = perBlock / referenceSecondsPerBlock;
}

void delayLine(benchmark::State& state)
{
    DelayLine line;
    StereoBlock block;
    std::uint32_t seed = 1;
    block.fill(seed);
    long blocks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        line.process(block.channels);
        benchmark::DoNotOptimize(block.left.data());
        ++blocks;
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), blocks);
}

// Plays a slot (its layers through four engines in series, as the processor does).
void slot(benchmark::State& state, const std::string& text, int band, int resample)
{
    const auto parsed = parsePattern(text);
    if (!parsed)
    {
        state.SkipWithError("pattern text does not parse");
        return;
    }
    std::array<Pattern, kMaxLayers> layers{};
    layers[0] = *parsed;
    layers[0].layers.clear();
    for (std::size_t k = 0; k < parsed->layers.size() && k + 1 < layers.size(); ++k)
        layers[k + 1] = parsed->layers[k];
    std::array<LayerEngine, kMaxLayers> engines;
    for (auto& engine : engines)
    {
        engine.prepare(kRate, kBlock, 2);
        engine.setBand(band);
        engine.setBandSplit(250.0f);
        engine.setResample(resample);
    }
    // The block is processed in place again and again; the engines keep it bounded.
    StereoBlock block;
    std::uint32_t seed = 7;
    block.fill(seed);
    const double beatsPerSample = kTempo / 60.0 / kRate;
    long blocks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        const double beats = static_cast<double>(blocks) * kBlock * beatsPerSample;
        for (std::size_t k = 0; k < engines.size(); ++k)
            engines[k].process(block.channels, 2, kBlock, layers[k], 0,
                               {true, beats - 8.0 * static_cast<double>(k) * beatsPerSample, kTempo});
        benchmark::DoNotOptimize(block.left.data());
        ++blocks;
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), blocks);
}

} // namespace

int main(int argc, char** argv)
{
    referenceSecondsPerBlock = measureReference();
    benchmark::RegisterBenchmark("delayLine32", delayLine);
    benchmark::RegisterBenchmark("emptySlot", [](benchmark::State& s) { slot(s, "1bar|", 0, 0); });
    const auto bank = defaultBankTexts();
    for (std::size_t k = 0; k < bank.size(); ++k)
    {
        const std::string text(bank[k]);
        benchmark::RegisterBenchmark(("bank/" + std::to_string(k + 1)).c_str(),
                                     [text](benchmark::State& s) { slot(s, text, 0, 0); });
    }
    benchmark::RegisterBenchmark(
        "stressSlot",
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
