// The standalone app's audio: the device callback that runs the processor with the
// app's transport feeding its input and answering its play head, and the device
// manager that falls back to a clock of the app's own when no sound card or JACK
// server answers, so that the app still plays (silently) and its editors move.
#pragma once

#include "app/AppTransport.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>

namespace vantrel
{

class AppAudio final : public juce::AudioIODeviceCallback
{
public:
    /** Plays `processor` with `transport` as its play head. [message thread] */
    AppAudio(juce::AudioProcessor& processor, AppTransport& transport);
    /** [message thread, after the callback was removed from its device] */
    ~AppAudio() override;

    /** [device thread] */
    void audioDeviceIOCallbackWithContext(const float* const* input, int numInput, float* const* output,
                                          int numOutput, int n,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    /** [message or device thread, while no block runs] */
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    /** [message or device thread] */
    void audioDeviceStopped() override;

    /** Where MIDI from the app's inputs goes. */
    juce::MidiInputCallback& midiInput() noexcept { return player; }

    /** Blocks rendered since the app started. [any thread] */
    std::int64_t blocksRendered() const noexcept { return blocks.load(std::memory_order_relaxed); }

private:
    juce::AudioProcessor& processor;
    AppTransport& transport;
    juce::AudioProcessorPlayer player;
    juce::AudioBuffer<float> input; // the transport's input, sized for the device's blocks
    std::atomic<std::int64_t> blocks{0};

    JUCE_DECLARE_NON_COPYABLE(AppAudio)
};

/**
 * JUCE's device types (ALSA and JACK on Linux) followed by the app's own clock: a
 * silent output that asks for blocks in real time on a thread of its own.
 */
class AppDeviceManager final : public juce::AudioDeviceManager
{
public:
    static constexpr const char* kClockType = "Own clock";
    static constexpr const char* kClockDevice = "No audio device";

    /**
     * Opens the saved device, else the first device that answers, else the own
     * clock; `clockOnly` skips the sound cards. Returns an error, empty when a
     * device opened. [message thread]
     */
    juce::String open(const juce::XmlElement* saved, bool clockOnly);

    /** True while the own clock drives the audio. [message thread] */
    bool onOwnClock();

private:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override;
};

} // namespace vantrel
