// The processor as a host drives it (stereo, 48 kHz, 512-sample blocks, the host
// playing at 120 BPM), against the bare 32-sample stereo delay line measured in
// alternation with it (DelayReference.h): an empty pattern, every slot of the default
// bank, and a slot that works every lane of four layers. Each block gets the same
// fresh noise, so a slot that mutes does not go on to measure silence.
//
// resetUnderLock/N measures reset() at N Hz: the time it holds the callback lock,
// during which a live host's audio callback waits.
#include "DelayReference.h"

#include "plugin/SimulatedPlayHead.h"
#include "plugin/ZavidezEdereveva.h"
#include "ui/model/PatternText.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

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

} // namespace

int main(int argc, char** argv)
{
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
