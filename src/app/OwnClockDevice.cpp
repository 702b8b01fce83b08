/*
 * Provides a device type that lists one device under the name it was given and creates an
 * output-only device. That device drives its callback from a thread paced by the wall clock. open
 * settles the rate, block size and channels. start calls audioDeviceAboutToStart and then launches
 * the thread; stop joins the thread before calling audioDeviceStopped, so no block is asked for
 * after the callback hears the device stopped. Rendered output goes into a private buffer that
 * nothing plays.
 */
#include "app/OwnClockDevice.h"

namespace vantrel
{

namespace
{

class OwnClockDevice final : public juce::AudioIODevice, private juce::Thread
{
public:
    OwnClockDevice(const juce::String& deviceName, const juce::String& deviceType)
        : juce::AudioIODevice(deviceName, deviceType), juce::Thread("Vantrel clock")
    {
    }

    // close stops the thread, so run cannot call back into a destroyed device.
    ~OwnClockDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return {"Left", "Right"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {44100.0, 48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {256, 512, 1024}; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open(const juce::BigInteger&, const juce::BigInteger& outputs, double rate,
                      int block) override
    {
        // Closing first stops a running thread before the rate, size and buffer change under it.
        close();
        // Unsupported values fall back instead of failing: 96000 Hz gives 44100, a block of 300
        // gives 512.
        sampleRate = getAvailableSampleRates().contains(rate) ? rate : 44100.0;
        blockSize = getAvailableBufferSizes().contains(block) ? block : getDefaultBufferSize();
        activeOutputs = outputs;
        // Only the first two outputs are kept, and none means both: 0b1010 becomes 0b10, 0b100
        // becomes empty and then 0b11.
        activeOutputs.setRange(2, activeOutputs.getHighestBit() + 1, false);
        if (activeOutputs.isZero())
            activeOutputs.setRange(0, 2, true);
        buffers.setSize(2, blockSize);
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start(juce::AudioIODeviceCallback* newCallback) override
    {
        // Start is ignored when the device is closed, the callback is null, or the thread already
        // runs; a second callback does not replace the first.
        if (!opened || newCallback == nullptr || isThreadRunning())
            return;
        // The callback learns the rate and block size before the thread can ask it for a block.
        newCallback->audioDeviceAboutToStart(this);
        callback = newCallback;
        startThread();
    }

    void stop() override
    {
        if (!isThreadRunning())
            return;
        // Waits up to two seconds for run to see threadShouldExit; only after that is the callback
        // cleared and told it stopped.
        stopThread(2000);
        if (auto* stopped = std::exchange(callback, nullptr))
            stopped->audioDeviceStopped();
    }

    bool isPlaying() override { return isThreadRunning(); }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    // Asks for a block whenever the wall clock has moved on by one; after a stall
    // (a suspended machine, a debugger) it catches up by starting the count again
    // rather than rendering the missed time in a burst.
    void run() override
    {
        const double blockMs = 1000.0 * blockSize / sampleRate;
        // The first block is due at once.
        double due = juce::Time::getMillisecondCounterHiRes();
        // The callback gets one channel pointer per active output, one or two.
        const int channels = activeOutputs.countNumberOfSetBits();
        while (!threadShouldExit())
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            if (now < due)
            {
                // Sleeps until the due time, but at least 1 ms; the loop then checks
                // threadShouldExit and the clock again.
                wait(std::max(1, static_cast<int>(due - now)));
                continue;
            }
            callback->audioDeviceIOCallbackWithContext(nullptr, 0, buffers.getArrayOfWritePointers(),
                                                       channels, blockSize, {});
            // A 512-sample block at 48000 Hz is 10.667 ms. Normally due moves by exactly one
            // block, so lateness does not add up to drift. More than 200 ms late, the schedule
            // starts again from now.
            due = now - due > 200.0 ? now + blockMs : due + blockMs;
        }
    }

    double sampleRate = 44100.0;
    int blockSize = 512;
    juce::BigInteger activeOutputs;
    juce::AudioBuffer<float> buffers; // where the silent output goes
    juce::AudioIODeviceCallback* callback = nullptr;
    bool opened = false;
};

} // namespace

OwnClockDeviceType::OwnClockDeviceType(const juce::String& type, const juce::String& name)
    : juce::AudioIODeviceType(type), deviceName(name)
{
}

juce::StringArray OwnClockDeviceType::getDeviceNames(bool) const
{
    return {deviceName};
}

int OwnClockDeviceType::getDefaultDeviceIndex(bool) const
{
    return 0;
}

int OwnClockDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool) const
{
    // Only a device bearing this type's name maps to index 0.
    return device != nullptr && device->getName() == deviceName ? 0 : -1;
}

juce::AudioIODevice* OwnClockDeviceType::createDevice(const juce::String& outputDeviceName,
                                                      const juce::String& inputDeviceName)
{
    // Empty names or this type's name get a device, always named after the type; any other name
    // gets nullptr.
    const auto name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
    if (name.isNotEmpty() && name != deviceName)
        return nullptr;
    return new OwnClockDevice(deviceName, getTypeName());
}

} // namespace vantrel
