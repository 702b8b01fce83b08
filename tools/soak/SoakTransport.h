// The soak's host transport: playing or stopped, looping or not, with tempo, time
// signature and position that the audio thread changes between blocks, the way a
// producer moving around a session does.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <random>

namespace vantrel::soak
{

class SoakTransport : public juce::AudioPlayHead
{
public:
    /** [audio thread] */
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setIsLooping(looping);
        info.setBpm(bpm);
        info.setTimeSignature(TimeSignature{numerator, denominator});
        info.setTimeInSamples(position);
        info.setTimeInSeconds(static_cast<double>(position) / rate);
        const double ppq = static_cast<double>(position) * bpm / 60.0 / rate;
        info.setPpqPosition(ppq);
        const double barLength = 4.0 * numerator / denominator;
        info.setPpqPositionOfLastBarStart(std::floor(ppq / barLength) * barLength);
        if (looping)
            info.setLoopPoints(LoopPoints{0.0, 2.0 * barLength});
        return info;
    }

    /** A new run at `sampleRate`, playing from the start. [audio thread, before it runs] */
    void reset(double sampleRate) noexcept
    {
        rate = sampleRate;
        position = 0;
        playing = true;
        looping = false;
    }

    /** Moves past a processed block, wrapping inside the loop while it loops. [audio thread] */
    void advance(int samples) noexcept
    {
        if (!playing)
            return;
        position += samples;
        const auto loopEnd =
            static_cast<juce::int64>(2.0 * 4.0 * numerator / denominator * 60.0 / bpm * rate);
        if (looping && position >= loopEnd && loopEnd > 0)
            position %= loopEnd;
    }

    /** One random move: play, stop, loop, jump, tempo or time signature. [audio thread] */
    void randomMove(std::mt19937& random)
    {
        switch (random() % 6)
        {
        case 0:
            playing = true;
            break;
        case 1:
            playing = false;
            break;
        case 2:
            looping = !looping;
            break;
        case 3:
            position = static_cast<juce::int64>(random() % static_cast<unsigned>(rate * 120.0));
            break;
        case 4:
            bpm = 40.0 + static_cast<double>(random() % 2000) / 10.0;
            break;
        default:
        {
            constexpr int numerators[] = {2, 3, 4, 5, 6, 7, 9, 12};
            constexpr int denominators[] = {2, 4, 8, 16};
            numerator = numerators[random() % 8];
            denominator = denominators[random() % 4];
        }
        }
    }

private:
    double rate = 48000.0;
    juce::int64 position = 0;
    bool playing = true;
    bool looping = false;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
};

} // namespace vantrel::soak
