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
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Live heap bytes of the program, for the memory figure.
std::atomic<std::size_t> heapBytes{0};

void* operator new(std::size_t size)
{
    auto* block = static_cast<std::size_t*>(std::malloc(size + 16));
    if (block == nullptr)
        throw std::bad_alloc();
    *block = size;
    heapBytes += size;
    return reinterpret_cast<char*>(block) + 16;
}
void operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 16);
    heapBytes -= *block;
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace
{

using namespace vantrel;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kTempo = 120.0;

double referenceSecondsPerBlock = 0.0;

// CPU time of this thread: other work on the machine does not count.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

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
    const double start = cpuSeconds();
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
        elapsed = cpuSeconds() - start;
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
    const double start = cpuSeconds();
    for (auto _ : state)
    {
        line.process(block.channels);
        benchmark::DoNotOptimize(block.left.data());
        ++blocks;
    }
    report(state, cpuSeconds() - start, blocks);
}

// Plays a slot (its layers through four engines in series, as the processor does).
void slot(benchmark::State& state, const std::string& text, int band, int resample,
          std::size_t engineCount = kMaxLayers)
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
    const double start = cpuSeconds();
    for (auto _ : state)
    {
        const double beats = static_cast<double>(blocks) * kBlock * beatsPerSample;
        for (std::size_t k = 0; k < engineCount; ++k)
            engines[k].process(block.channels, 2, kBlock, layers[k], 0,
                               {true, beats - 8.0 * static_cast<double>(k) * beatsPerSample, kTempo});
        benchmark::DoNotOptimize(block.left.data());
        ++blocks;
    }
    report(state, cpuSeconds() - start, blocks);
}

} // namespace

// Heap bytes a prepared processor's four engines hold at 48 kHz (the engines' own
// storage included), printed before the benchmarks run.
void reportMemory()
{
    const std::size_t before = heapBytes.load();
    const auto engines = std::make_unique<std::array<LayerEngine, kMaxLayers>>();
    std::size_t capture = 0;
    for (auto& engine : *engines)
    {
        engine.prepare(kRate, kBlock, 2);
        capture += static_cast<std::size_t>(engine.captureCapacity()) * 2 * sizeof(float);
    }
    const std::size_t total = heapBytes.load() - before;
    const std::size_t other = total - capture;
    std::printf("memory: four engines hold %.2f MiB of capture and %.3f MiB of everything else\n",
                capture / 1048576.0, other / 1048576.0);
}

int main(int argc, char** argv)
{
    reportMemory();
    referenceSecondsPerBlock = measureReference();
    benchmark::RegisterBenchmark("delayLine32", delayLine);
    benchmark::RegisterBenchmark("emptyLayer", [](benchmark::State& s) { slot(s, "1bar|", 0, 0, 1); });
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
