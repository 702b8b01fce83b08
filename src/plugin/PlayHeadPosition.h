// What a transport of our own (the render tool's, the standalone app's) answers the
// processor for a block: playing or not, tempo, position in samples and beats, and
// the bar the position lies in.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace vantrel
{

inline juce::AudioPlayHead::PositionInfo
playHeadPosition(bool playing, double bpm, juce::int64 sample, double rate, double ppq,
                 juce::AudioPlayHead::TimeSignature signature = {4, 4})
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(playing);
    info.setBpm(bpm);
    info.setTimeSignature(signature);
    info.setTimeInSamples(sample);
    info.setTimeInSeconds(static_cast<double>(sample) / rate);
    info.setPpqPosition(ppq);
    const double barBeats = signature.numerator * 4.0 / signature.denominator;
    info.setPpqPositionOfLastBarStart(std::floor(ppq / barBeats) * barBeats);
    return info;
}

} // namespace vantrel
