// A host transport for offline rendering and tests: plays from a given sample at a
// fixed tempo, with ppq positions consistent from block to block.
#pragma once

#include "plugin/PlayHeadPosition.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vantrel
{

class SimulatedPlayHead : public juce::AudioPlayHead
{
public:
    SimulatedPlayHead(double bpmValue, double rateValue) : bpm(bpmValue), rate(rateValue) {}

    /** Moves the transport to the first sample of the next block. [audio thread] */
    void setSample(juce::int64 sample) noexcept { position = sample; }
    void setPlaying(bool on) noexcept { playing = on; }
    void setBpm(double value) noexcept { bpm = value; }
    void setTimeSignature(int numerator, int denominator) noexcept
    {
        signature = juce::AudioPlayHead::TimeSignature{numerator, denominator};
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const double ppq = static_cast<double>(position) * bpm / 60.0 / rate;
        return playHeadPosition(playing, bpm, position, rate, ppq, signature);
    }

private:
    double bpm;
    double rate;
    juce::int64 position = 0;
    bool playing = true;
    juce::AudioPlayHead::TimeSignature signature{4, 4};
};

} // namespace vantrel
