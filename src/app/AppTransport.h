// The standalone app's own transport: a play head at a tempo of its own, and the
// input it feeds the processor (the built-in drum loop, locked to that tempo, or the
// audio device's live input).
//
// The message thread asks (play, stop, source, tempo) through atomics; the audio
// thread takes the requests at the start of each block, writes the block's input and
// answers the processor's play-head questions for that block.
#pragma once

#include "plugin/AppInterface.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace vantrel
{

class AppTransport final : public AppInterface, public juce::AudioPlayHead
{
public:
    /** Decodes the built-in drum loop. [message thread] */
    AppTransport();

    /** [message thread] */
    void setPlaying(bool on) override;
    /** [message thread] */
    bool setSource(Source source) override;
    /** [message thread] */
    void setTempo(double bpm) override;
    /** [message thread] */
    State getState() const override;

    /**
     * The audio device the app opened: its name (empty while the app runs on its own
     * clock) and whether it has input channels. Without input the source goes back to
     * the loop. [message thread]
     */
    void setDevice(const juce::String& name, bool hasInput);

    /** The output's sample rate; the loop and the position start again. [audio thread, before its first
     * block] */
    void prepare(double sampleRate) noexcept;

    /**
     * Takes the requests for the next n samples and writes their input into
     * `channels`: the loop while playing it, the device's input (one channel feeds
     * both) while listening to it, silence otherwise. [audio thread]
     */
    void beginBlock(float* const* channels, int numChannels, const float* const* deviceInput,
                    int numDeviceInput, int n) noexcept;
    /** Moves the position on by the n samples just rendered. [audio thread] */
    void endBlock(int n) noexcept;

    /** The block's position: 4/4, the app's tempo, playing or not. [audio thread] */
    juce::Optional<PositionInfo> getPosition() const override;

    /** The position in beats since the transport last started. [audio thread, or after the audio stopped] */
    double beats() const noexcept { return position; }

    /** False when the drum loop could not be decoded (then the loop plays silence). */
    bool loopLoaded() const noexcept { return loop.getNumSamples() > 0; }

    /** The tempo the drum loop was played at. */
    static constexpr double kLoopTempo = 120.0;

private:
    void writeLoop(float* const* channels, int numChannels, int n) noexcept;

    // Requests from the message thread.
    std::atomic<bool> playRequest{false};
    std::atomic<std::uint32_t> startRequests{
        0}; // counts starts, so that a stop and start between blocks restarts
    std::atomic<int> sourceRequest{static_cast<int>(Source::loop)};
    std::atomic<double> tempoRequest{120.0};
    std::atomic<bool> deviceHasInput{false};
    juce::String deviceName; // [message thread]

    // The drum loop, written once in the constructor.
    juce::AudioBuffer<float> loop;
    double loopRate = 44100.0;

    // Audio thread only.
    double sampleRate = 44100.0;
    std::uint32_t startsTaken = 0;
    bool playing = false;
    double tempo = 120.0;
    double position = 0.0;    // beats since the start
    std::int64_t samples = 0; // samples since the start
    double loopPhase = 0.0;   // read position in the loop, in its own samples
};

} // namespace vantrel
