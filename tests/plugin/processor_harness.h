// A processor set up the way a host would: layout, play head, prepared.
#pragma once

#include "plugin/SimulatedPlayHead.h"
#include "plugin/ZavidezEdereveva.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantrel::test
{

struct ProcessorHarness
{
    // Declared first, so JUCE is initialised before the processor is built and shut down only
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<vantrel::ZavidezEdereveva> processor = std::make_unique<vantrel::ZavidezEdereveva>();
    vantrel::SimulatedPlayHead head;
    // Song position in samples, kept across calls to run: a second run continues where the first
    // stopped, and event times are song positions rather than offsets into the input.
    juce::int64 songSample = 0;
    double rate;

    // The layout is set and the play head attached before prepareToPlay. maxBlock is only the
    // announced size, and run may still hand over longer blocks.
    explicit ProcessorHarness(double sampleRate = 48000.0, int maxBlock = 512, int channels = 2)
        : head(120.0, sampleRate), rate(sampleRate)
    {
        // Any channel count other than 1 gives stereo.
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        processor->setBusesLayout(layout);
        processor->setPlayHead(&head);
        processor->setRateAndBufferSizeDetails(sampleRate, maxBlock);
        processor->prepareToPlay(sampleRate, maxBlock);
    }

    /** Sets a parameter to a value as the host shows it. */
    void setParameter(const char* id, float value)
    {
        auto* p = processor->getParameterState().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    /** Puts an empty one-bar pattern in slot 1 and plays it. */
    void playEmptyPattern()
    {
        processor->setSlotPattern(0, vantrel::Pattern{});
        processor->selectSlot(0);
    }

    /**
     * Runs a whole signal through the processor in blocks whose sizes come from
     * blockSize(index); bypassed(index) picks processBlockBypassed.
     */
    juce::AudioBuffer<float> run(const juce::AudioBuffer<float>& input,
                                 const std::function<int(int)>& blockSize,
                                 const std::function<bool(int)>& bypassed = {},
                                 const std::vector<std::pair<juce::int64, juce::MidiMessage>>& events = {},
                                 const std::function<void(int)>& afterBlock = {})
    {
        juce::AudioBuffer<float> output(input.getNumChannels(), input.getNumSamples());
        juce::AudioBuffer<float> block;
        juce::MidiBuffer midi;
        int index = 0;
        for (int start = 0; start < input.getNumSamples(); ++index)
        {
            // The last block is cut to the samples left. For example, 1000 samples in blocks of
            // 512 run as 512, then 488.
            const int count = std::min(blockSize(index), input.getNumSamples() - start);
            // Content is not kept and reallocation is avoided, so a shorter block reuses the
            // memory of a longer one.
            block.setSize(input.getNumChannels(), count, false, false, true);
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                block.copyFrom(ch, 0, input, ch, start, count);
            // The play head is moved to the block's first sample before processing, so the
            // transport advances by exactly the samples already run.
            head.setSample(songSample);
            midi.clear();
            // Only events inside this block are added, at their offset within it. For example, an
            // event at 1300 with 256-sample blocks falls in the block starting at 1280, at offset
            // 20.
            for (const auto& [at, message] : events)
                if (at >= songSample && at < songSample + count)
                    midi.addEvent(message, static_cast<int>(at - songSample));
            // With no bypass function, every block goes through processBlock.
            if (bypassed && bypassed(index))
                processor->processBlockBypassed(block, midi);
            else
                processor->processBlock(block, midi);
            // The block is processed in place, so its contents now hold the output.
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                output.copyFrom(ch, start, block, ch, 0, count);
            start += count;
            songSample += count;
            // Called after the position has moved on, so changes made here apply from the next
            // block.
            if (afterBlock)
                afterBlock(index);
        }
        return output;
    }
};

/** Noise with a different sequence on each channel. */
inline juce::AudioBuffer<float> noise(int channels, int samples, int seed = 7)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    // A fixed seed makes each run repeat exactly. One generator feeds every channel in turn, so
    // the channels differ.
    juce::Random random(seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(ch, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

/** True when output equals input delayed by `delay` samples (zeros before), bit for bit. */
inline ::testing::AssertionResult isDelayedCopy(const juce::AudioBuffer<float>& input,
                                                const juce::AudioBuffer<float>& output, int delay)
{
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // Samples before the delay must be exactly zero.
            const float expected = i < delay ? 0.0f : input.getSample(ch, i - delay);
            // Exact float comparison, so any rounding difference fails, and so does a NaN. Only
            // the input's channels and samples are checked.
            if (output.getSample(ch, i) != expected)
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << ": got "
                                                     << output.getSample(ch, i) << ", expected " << expected;
        }
    return ::testing::AssertionSuccess();
}

} // namespace vantrel::test
