// The processor as a host drives it (stereo, 48 kHz, 512-sample blocks, the host
// playing at 120 BPM), against the bare 32-sample stereo delay line measured in
// alternation with it (DelayReference.h): an empty pattern, every slot of the default
// bank, and a slot that works every lane of four layers. Each block gets the same
// fresh noise, so a slot that mutes does not go on to measure silence.
//
// resetUnderLock/N measures reset() at N Hz: the time it holds the callback lock,
// during which a live host's audio callback waits. instanceCreate (constructor),
// instancePrepare (prepareToPlay at 48 kHz) and fullStateLoad (a project state with
// all 12 slots holding 4 layers) report their time in milliseconds ("ms"): how long a
// project with many instances takes to open. The resident memory one prepared
// instance adds is printed before the benchmarks run. `--block=N` plays host blocks
// of N samples instead of 512.
#include "DelayReference.h"

#include "plugin/SimulatedPlayHead.h"
#include "plugin/ZavidezEdereveva.h"
#include "ui/model/PatternText.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace
{

constexpr const char* kStressSlot = "1bar|0+16:half:keep;1bar|0+16:custom:0~0/96~96/192~0#custom-k;"
                                    "1bar|0+16:filter:wob8;1bar|0+16:mute:gate16";

struct HostedProcessor
{
    vantrel::ZavidezEdereveva processor;
    vantrel::SimulatedPlayHead head;

    explicit HostedProcessor(double rate = bench::kRate) : head(120.0, rate)
    {
        processor.setPlayHead(&head);
        processor.setRateAndBufferSizeDetails(rate, bench::kBlock);
        processor.prepareToPlay(rate, bench::kBlock);
    }

    void setParameter(const char* id, float value)
    {
        auto* p = processor.getParameterState().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
};

/** Plays slot `slot` (0..11); `text`, when given, is stored in it first. */
void processorSlot(benchmark::State& state, int slot, std::optional<std::string> text, int band = 0,
                   int resample = 0)
{
    juce::ScopedJuceInitialiser_GUI juce;
    HostedProcessor hosted;
    if (text)
    {
        const auto parsed = vantrel::parsePattern(*text);
        if (!parsed)
        {
            state.SkipWithError("pattern text does not parse");
            return;
        }
        hosted.processor.setSlotPattern(slot, *parsed);
    }
    hosted.processor.selectSlot(slot);
    hosted.setParameter("band", static_cast<float>(band));
    hosted.setParameter("bandSplit", 250.0f);
    hosted.setParameter("resample", static_cast<float>(resample));

    juce::AudioBuffer<float> buffer(2, bench::kBlock);
    bench::StereoBlock noise;
    std::uint32_t seed = 3;
    noise.fill(seed);
    juce::MidiBuffer midi;
    juce::int64 sample = 0;
    bench::measure(state,
                   [&]
                   {
                       for (int ch = 0; ch < 2; ++ch)
                           buffer.copyFrom(ch, 0, noise.channels[ch], bench::kBlock);
                       hosted.head.setSample(sample);
                       hosted.processor.processBlock(buffer, midi);
                       sample += bench::kBlock;
                       benchmark::DoNotOptimize(buffer.getReadPointer(0));
                   });
}

void resetUnderLock(benchmark::State& state, double rate)
{
    juce::ScopedJuceInitialiser_GUI juce;
    HostedProcessor hosted(rate);
    // Fill the captures once, as a host that played for a while before stopping.
    juce::AudioBuffer<float> buffer(2, bench::kBlock);
    juce::MidiBuffer midi;
    for (juce::int64 sample = 0; sample < static_cast<juce::int64>(20.0 * rate); sample += bench::kBlock)
    {
        buffer.clear();
        hosted.head.setSample(sample);
        hosted.processor.processBlock(buffer, midi);
    }
    bench::measure(state,
                   [&]
                   {
                       hosted.processor.reset();
                       benchmark::ClobberMemory();
                   });
}

// Milliseconds of CPU time per iteration, as a counter beside the iteration time.
void reportMilliseconds(benchmark::State& state, double seconds)
{
    state.counters["ms"] = 1000.0 * seconds / static_cast<double>(state.iterations());
}

void instanceCreate(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const double start = bench::cpuSeconds();
        auto processor = std::make_unique<vantrel::ZavidezEdereveva>();
        const double took = bench::cpuSeconds() - start;
        seconds += took;
        state.SetIterationTime(took);
        benchmark::DoNotOptimize(processor.get());
        processor.reset();
    }
    reportMilliseconds(state, seconds);
}

void instancePrepare(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    double seconds = 0.0;
    for (auto _ : state)
    {
        vantrel::ZavidezEdereveva processor;
        processor.setRateAndBufferSizeDetails(bench::kRate, bench::kBlock);
        const double start = bench::cpuSeconds();
        processor.prepareToPlay(bench::kRate, bench::kBlock);
        const double took = bench::cpuSeconds() - start;
        seconds += took;
        state.SetIterationTime(took);
    }
    reportMilliseconds(state, seconds);
}

// A project's saved state with every slot holding four layers of blocks in every lane.
juce::MemoryBlock fullProjectState()
{
    vantrel::ZavidezEdereveva source;
    const auto parsed = vantrel::parsePattern(kStressSlot);
    for (int slot = 0; slot < vantrel::kSlots; ++slot)
        source.setSlotPattern(slot, *parsed);
    juce::MemoryBlock saved;
    source.getStateInformation(saved);
    return saved;
}

void fullStateLoad(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::MemoryBlock saved = fullProjectState();
    HostedProcessor hosted;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const double start = bench::cpuSeconds();
        hosted.processor.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        const double took = bench::cpuSeconds() - start;
        seconds += took;
        state.SetIterationTime(took);
    }
    reportMilliseconds(state, seconds);
}

// What one processor adds to the resident size once prepared (its four engines'
// captures, parameters and the rest), printed before the benchmarks run.
void reportMemory()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const std::size_t before = bench::residentBytes();
    {
        auto warm = std::make_unique<HostedProcessor>(); // JUCE's own first-use costs
    }
    const std::size_t between = bench::residentBytes();
    auto processor = std::make_unique<HostedProcessor>();
    const std::size_t after = bench::residentBytes();
    std::printf(
        "memory: one prepared instance adds %.2f MiB resident (the first one in the process %.2f MiB)\n",
        (static_cast<double>(after) - static_cast<double>(between)) / 1048576.0,
        (static_cast<double>(between) - static_cast<double>(before)) / 1048576.0);
}

} // namespace

int main(int argc, char** argv)
{
    bench::takeBlockFlag(argc, argv);
    std::printf("host block: %d samples\n", bench::kBlock);
    reportMemory();
    bench::add("delayLine32", bench::delayLine);
    bench::add("processorEmptyPattern",
               [](benchmark::State& s) { processorSlot(s, 0, std::string("1bar|")); });
    for (int slot = 0; slot < vantrel::kSlots; ++slot)
        bench::add("processorBank/" + std::to_string(slot + 1),
                   [slot](benchmark::State& s) { processorSlot(s, slot, std::nullopt); });
    bench::add("processorStressSlot",
               [](benchmark::State& s) { processorSlot(s, 0, std::string(kStressSlot), 1, 2); });
    for (const double rate : {48000.0, 96000.0})
        bench::add("resetUnderLock/" + std::to_string(static_cast<int>(rate)),
                   [rate](benchmark::State& s) { resetUnderLock(s, rate); });
    bench::add("instanceCreate", instanceCreate);
    bench::add("instancePrepare", instancePrepare);
    bench::add("fullStateLoad", fullStateLoad);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
