// The processor frame as a host drives it (stereo, 48 kHz, 512-sample blocks, an
// empty pattern), against a bare 32-sample stereo delay line measured in the same
// run. The ratio of the two is the figure to quote.
#include "plugin/SimulatedPlayHead.h"
#include "plugin/ZavidezEdereveva.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <array>

namespace
{
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::Random random(3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            buffer.setSample(ch, i, random.nextFloat() - 0.5f);
    return buffer;
}

void BM_DelayLine32(benchmark::State& state)
{
    auto buffer = noiseBlock();
    std::array<std::array<float, 32>, 2> ring{};
    int position = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            float* data = buffer.getWritePointer(ch);
            int p = position;
            for (int i = 0; i < kBlock; ++i)
            {
                std::swap(data[i], ring[static_cast<size_t>(ch)][static_cast<size_t>(p)]);
                p = (p + 1) & 31;
            }
        }
        position = (position + kBlock) & 31;
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_ProcessorEmptyPattern(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    vantrel::ZavidezEdereveva processor;
    vantrel::SimulatedPlayHead head(120.0, kRate);
    processor.setPlayHead(&head);
    processor.setSlotPattern(0, vantrel::Pattern{});
    processor.selectSlot(0);
    processor.prepareToPlay(kRate, kBlock);
    auto buffer = noiseBlock();
    juce::MidiBuffer midi;
    juce::int64 sample = 0;
    for (auto _ : state)
    {
        head.setSample(sample);
        processor.processBlock(buffer, midi);
        sample += kBlock;
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
} // namespace

BENCHMARK(BM_DelayLine32);
BENCHMARK(BM_ProcessorEmptyPattern);
BENCHMARK_MAIN();
