// Cost of the layer engine, stereo at 48 kHz in 512-sample blocks at 120 BPM.
//
// Every figure is reported twice: as a real-time factor ("rtf": seconds of audio per
// second of CPU) and as "xDelay", the time per block over that of a bare 32-sample
// stereo delay line. The machine's speed drifts from second to second (other guests of
// the host, frequency steps), so the delay line runs in alternation with the case
// measured, a round of each in turn, and the ratio is that of their summed times.
#include "engine/LayerEngine.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace vantrel;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kTempo = 120.0;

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

constexpr int kRound = 32; // blocks per round of each

// Runs rounds of `play` (one block a call) in alternation with rounds of the delay line
// and reports both figures for `play`.
template <typename Play> void measure(benchmark::State& state, Play&& play)
{
    DelayLine line;
    StereoBlock reference;
    std::uint32_t seed = 1;
    reference.fill(seed);
    double measured = 0.0;
    double delay = 0.0;
    for (auto _ : state)
    {
        double start = cpuSeconds();
        for (int k = 0; k < kRound; ++k)
            play();
        const double round = cpuSeconds() - start;
        measured += round;
        state.SetIterationTime(round);

        start = cpuSeconds();
        for (int k = 0; k < kRound; ++k)
        {
            line.process(reference.channels);
            benchmark::DoNotOptimize(reference.left.data());
            benchmark::ClobberMemory();
        }
        delay += cpuSeconds() - start;
    }
    const double blocks = static_cast<double>(state.iterations()) * kRound;
    state.counters["rtf"] = (kBlock / kRate) / (measured / blocks);
    state.counters["xDelay"] = measured / delay;
}

void delayLine(benchmark::State& state)
{
    DelayLine line;
    StereoBlock block;
    std::uint32_t seed = 1;
    block.fill(seed);
    measure(state,
            [&]
            {
                line.process(block.channels);
                benchmark::DoNotOptimize(block.left.data());
                benchmark::ClobberMemory();
            });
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
    measure(state,
            [&]
            {
                const double beats = static_cast<double>(blocks) * kBlock * beatsPerSample;
                for (std::size_t k = 0; k < engineCount; ++k)
                    engines[k].process(block.channels, 2, kBlock, layers[k], 0,
                                       {true, beats - 8.0 * static_cast<double>(k) * beatsPerSample, kTempo});
                benchmark::DoNotOptimize(block.left.data());
                ++blocks;
            });
}

} // namespace

// Resident bytes of this process (Linux), for the memory figure.
std::size_t residentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    std::size_t kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %zu kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib * 1024;
}

// What a prepared processor's four engines hold at 48 kHz (their own storage included):
// the growth of the resident size, printed before the benchmarks run.
void reportMemory()
{
    const std::size_t before = residentBytes();
    const auto engines = std::make_unique<std::array<LayerEngine, kMaxLayers>>();
    std::size_t capture = 0;
    for (auto& engine : *engines)
    {
        engine.prepare(kRate, kBlock, 2);
        capture += static_cast<std::size_t>(engine.captureCapacity()) * 2 * sizeof(float);
    }
    const std::size_t total = residentBytes() - before;
    std::printf("memory: four prepared engines add %.2f MiB resident: %.2f MiB capture, %.3f MiB else\n",
                total / 1048576.0, capture / 1048576.0, (static_cast<double>(total) - capture) / 1048576.0);
}

// Every case reports the time of its own rounds only.
template <typename Fn> void add(const std::string& name, Fn&& fn)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Fn>(fn))->UseManualTime();
}

int main(int argc, char** argv)
{
    reportMemory();
    add("delayLine32", delayLine);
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
