// The processor frame as a host drives it (stereo, 48 kHz, 512-sample blocks, an
// empty pattern in the playing slot), against the bare 32-sample stereo delay line
// measured in alternation with it (DelayReference.h).
#include "DelayReference.h"

#include "plugin/SimulatedPlayHead.h"
#include "plugin/ZavidezEdereveva.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{

void processorEmptyPattern(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    vantrel::ZavidezEdereveva processor;
    vantrel::SimulatedPlayHead head(120.0, bench::kRate);
    processor.setPlayHead(&head);
    processor.setSlotPattern(0, vantrel::Pattern{});
    processor.selectSlot(0);
    processor.prepareToPlay(bench::kRate, bench::kBlock);
    juce::AudioBuffer<float> buffer(2, bench::kBlock);
    bench::StereoBlock noise;
    std::uint32_t seed = 3;
    noise.fill(seed);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom(ch, 0, noise.channels[ch], bench::kBlock);
    juce::MidiBuffer midi;
    juce::int64 sample = 0;
    bench::measure(state,
                   [&]
                   {
                       head.setSample(sample);
                       processor.processBlock(buffer, midi);
                       sample += bench::kBlock;
                       benchmark::DoNotOptimize(buffer.getReadPointer(0));
                   });
}

} // namespace

int main(int argc, char** argv)
{
    bench::add("delayLine32", bench::delayLine);
    bench::add("processorEmptyPattern", processorEmptyPattern);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
