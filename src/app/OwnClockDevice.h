// A silent audio device that asks its callback for blocks in real time on a thread
// of its own: the app's stand-in when the machine has no sound card or audio server.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace vantrel
{

class OwnClockDeviceType final : public juce::AudioIODeviceType
{
public:
    OwnClockDeviceType(const juce::String& type, const juce::String& name);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

private:
    juce::String deviceName;
};

} // namespace vantrel
