/*
 * Runs the processor from the audio device. Each device block is split into pieces no longer than
 * the input buffer sized when the device starts. Around each piece the transport fills the
 * processor's two input channels and then advances its play head, and the device callbacks are
 * counted. The device manager opens a saved or default device, and otherwise falls back to the own
 * clock type it adds after JUCE's types.
 */
#include "app/AppAudio.h"

#include "app/OwnClockDevice.h"

#include <array>

namespace vantrel
{

namespace
{
// More output channels than any device here has; the rest stay untouched.
constexpr int kMaxChannels = 64;
} // namespace

// The transport becomes the play head before the player receives the processor; the destructor
// undoes both in reverse order.
AppAudio::AppAudio(juce::AudioProcessor& p, AppTransport& t) : processor(p), transport(t)
{
    processor.setPlayHead(&transport);
    player.setProcessor(&processor);
}

AppAudio::~AppAudio()
{
    player.setProcessor(nullptr);
    processor.setPlayHead(nullptr);
}

void AppAudio::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    // The input buffer is sized and cleared once per device start to the announced block, at least
    // one sample. Its length also caps each piece in the callback.
    const int block = std::max(1, device->getCurrentBufferSizeSamples());
    input.setSize(2, block, false, true);
    transport.prepare(device->getCurrentSampleRate());
    player.audioDeviceAboutToStart(device);
}

void AppAudio::audioDeviceStopped()
{
    player.audioDeviceStopped();
}

void AppAudio::audioDeviceIOCallbackWithContext(const float* const* deviceInput, int numInput,
                                                float* const* output, int numOutput, int n,
                                                const juce::AudioIODeviceCallbackContext& context)
{
    // A device block longer than it announced is played in pieces of the announced
    // size: the input buffer is never resized here.
    const int channels = std::min(numOutput, kMaxChannels);
    const int inputs = std::min(numInput, kMaxChannels);
    std::array<float*, kMaxChannels> out{};
    std::array<const float*, kMaxChannels> in{};
    for (int offset = 0; offset < n;)
    {
        // A 1024-sample block with a 256-sample buffer runs four pieces, at offsets 0, 256, 512
        // and 768.
        const int count = std::min(n - offset, input.getNumSamples());
        for (int ch = 0; ch < channels; ++ch)
            out[static_cast<size_t>(ch)] = output[ch] + offset;
        for (int ch = 0; ch < inputs; ++ch)
            in[static_cast<size_t>(ch)] = deviceInput[ch] + offset;

        // The transport writes its two-channel input from the device input before the player runs,
        // and endBlock advances it by the piece length afterwards. The player reads the
        // transport's buffer, not the device's.
        transport.beginBlock(input.getArrayOfWritePointers(), 2, in.data(), inputs, count);
        player.audioDeviceIOCallbackWithContext(input.getArrayOfReadPointers(), 2, out.data(), channels,
                                                count, context);
        transport.endBlock(count);
        offset += count;
    }
    // Counts device callbacks, not pieces.
    blocks.fetch_add(1, std::memory_order_relaxed);
}

juce::String AppDeviceManager::open(const juce::XmlElement* saved, bool clockOnly)
{
    juce::String error;
    if (!clockOnly)
        error = initialise(2, 2, saved, true);
    // Falls back when clockOnly is set or initialise opened nothing. getAvailableDeviceTypes runs
    // first so the clock type exists before it is selected.
    if (clockOnly || getCurrentAudioDevice() == nullptr)
    {
        getAvailableDeviceTypes(); // makes the types, the own clock among them
        setCurrentAudioDeviceType(kClockType, true);
        AudioDeviceSetup setup;
        setup.outputDeviceName = kClockDevice;
        setup.useDefaultOutputChannels = true;
        error = setAudioDeviceSetup(setup, true);
    }
    if (getCurrentAudioDevice() != nullptr)
        return {};
    // A failure always carries a message, so callers only need to test for an empty string.
    return error.isNotEmpty() ? error : juce::String("no audio device opened");
}

bool AppDeviceManager::onOwnClock()
{
    return getCurrentDeviceTypeObject() != nullptr &&
           getCurrentDeviceTypeObject()->getTypeName() == kClockType;
}

void AppDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::AudioDeviceManager::createAudioDeviceTypes(types);
    types.add(new OwnClockDeviceType(kClockType, kClockDevice));
}

} // namespace vantrel
