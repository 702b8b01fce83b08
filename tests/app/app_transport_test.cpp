// The standalone app's transport and audio: what it feeds the processor, the play
// head it answers, its requests from the message thread, and the audio path through
// the processor without allocating.
#include "app/AppAudio.h"
#include "app/AppSettings.h"
#include "app/OwnClockDevice.h"
#include "plugin/LoopDecoder.h"
#include "plugin/ZavidezEdereveva.h"
#include "support/allocation_counter.h"
#include "ui/model/PatternText.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>

namespace vantrel
{
namespace
{

// Block length for every transport test; the first test needs the loop to be longer than four of
// these blocks.
constexpr int kBlock = 256;

DecodedLoop groove()
{
    // The decoded groove is the reference: the tests compare the transport's output with its
    // samples and prepare at its sample rate.
    const auto data = embeddedGroove();
    return *decodeLoop(data.getData(), data.getSize());
}

// One block of the transport's input, with an optional device input.
juce::AudioBuffer<float> inputBlock(AppTransport& transport, const juce::AudioBuffer<float>* device = nullptr)
{
    // The block is cleared first, so any non-zero sample in it came from the transport.
    juce::AudioBuffer<float> block(2, kBlock);
    block.clear();
    // Without a device buffer the transport gets null input pointers and zero input channels.
    transport.beginBlock(block.getArrayOfWritePointers(), 2,
                         device ? device->getArrayOfReadPointers() : nullptr,
                         device ? device->getNumChannels() : 0, kBlock);
    // Each beginBlock/endBlock pair moves the position on by kBlock samples, as the play-head test
    // counts.
    transport.endBlock(kBlock);
    return block;
}

TEST(AppTransport, PlaysTheLoopAtItsTempoOnlyWhilePlaying)
{
    const auto loop = groove();
    ASSERT_GT(loop.audio.getNumSamples(), 4 * kBlock);

    struct Case
    {
        double tempo;
        // Since the transport is prepared at the loop's own rate, 120 reads the loop sample for
        // sample and 240 reads every second sample: output sample 17 of the second block at 240 is
        // loop sample (256 + 17) * 2 = 546.
        int stride; // loop samples per output sample at the loop's own rate
    };
    for (const Case c : {Case{120.0, 1}, Case{240.0, 2}})
    {
        SCOPED_TRACE(c.tempo);
        AppTransport transport;
        transport.prepare(loop.sampleRate);
        transport.setTempo(c.tempo);
        // Checked before setPlaying, so a transport that is only prepared must give silence.
        EXPECT_EQ(inputBlock(transport).getMagnitude(0, kBlock), 0.0f) << "stopped: silence";

        transport.setPlaying(true);
        const auto first = inputBlock(transport);
        const auto second = inputBlock(transport);
        // A step of 17 checks positions spread across the block without checking every sample.
        for (int i = 0; i < kBlock; i += 17)
        {
            EXPECT_FLOAT_EQ(first.getSample(0, i), loop.audio.getSample(0, i * c.stride));
            // The second block must carry on where the first ended, here on the right channel.
            EXPECT_FLOAT_EQ(second.getSample(1, i), loop.audio.getSample(1, (kBlock + i) * c.stride));
        }
        // Guards against a pass where both sides of the comparisons are silent.
        EXPECT_GT(first.getMagnitude(0, kBlock) + second.getMagnitude(0, kBlock), 0.01f);
    }
}

TEST(AppTransport, PlayHeadCountsBeatsAtTheTempoAndStartsAgainFromTheTop)
{
    AppTransport transport;
    transport.prepare(48000.0);
    const auto position = [&] { return *transport.getPosition(); };
    EXPECT_FALSE(position().getIsPlaying());

    transport.setTempo(90.0);
    transport.setPlaying(true);
    for (int b = 0; b < 10; ++b)
        inputBlock(transport);
    // Ten blocks are 2560 samples, or 0.0533 s at 48 kHz; at 90 bpm (1.5 beats a second) that is
    // 0.08 beats.
    const double expected = 10.0 * kBlock * 90.0 / 60.0 / 48000.0;
    EXPECT_NEAR(transport.beats(), expected, 1e-9);
    // The position the processor reads is the one of the next block.
    const auto info = position();
    EXPECT_TRUE(info.getIsPlaying());
    EXPECT_DOUBLE_EQ(*info.getBpm(), 90.0);
    EXPECT_NEAR(*info.getPpqPosition(), expected, 1e-9);
    // The sample position counts the same 10 * 256 = 2560 samples.
    EXPECT_EQ(*info.getTimeInSamples(), 10 * kBlock);

    // A stop and a start between two blocks still starts again from the top.
    transport.setPlaying(false);
    transport.setPlaying(true);
    inputBlock(transport);
    EXPECT_NEAR(transport.beats(), kBlock * 90.0 / 60.0 / 48000.0, 1e-9);

    transport.setPlaying(false);
    // One block after the stop, so the measured position is taken with the transport stopped.
    inputBlock(transport);
    const double stoppedAt = transport.beats();
    inputBlock(transport);
    EXPECT_EQ(transport.beats(), stoppedAt) << "stopped: the position stands";
    EXPECT_FALSE(position().getIsPlaying());
}

TEST(AppTransport, TempoIsClampedAndRounded)
{
    AppTransport transport;
    const std::pair<double, double> cases[] = {
        {97.46, 97.5}, {10.0, AppInterface::kMinTempo}, {1000.0, AppInterface::kMaxTempo}, {-5.0, 30.0}};
    for (const auto& [asked, kept] : cases)
    {
        transport.setTempo(asked);
        EXPECT_DOUBLE_EQ(transport.getState().tempo, kept) << asked;
    }
    transport.setTempo(std::numeric_limits<double>::quiet_NaN());
    // A NaN must leave the previous tempo as it was, not clamp or round it.
    EXPECT_DOUBLE_EQ(transport.getState().tempo, 30.0) << "a NaN changes nothing";
}

TEST(AppTransport, LiveInputOnlyWhereTheDeviceHasOne)
{
    AppTransport transport;
    transport.prepare(48000.0);
    // With no device set, asking for live input answers false and the source stays on the loop.
    EXPECT_FALSE(transport.setSource(AppInterface::Source::input));
    EXPECT_EQ(transport.getState().source, AppInterface::Source::loop);

    transport.setDevice("Card", true);
    ASSERT_TRUE(transport.setSource(AppInterface::Source::input));
    // A ramp makes sample 100 (0.1) tell apart from silence and from any other sample.
    juce::AudioBuffer<float> mono(1, kBlock);
    for (int i = 0; i < kBlock; ++i)
        mono.setSample(0, i, 0.001f * static_cast<float>(i));
    // The input is heard whether the transport plays or not; one channel feeds both.
    for (bool playing : {false, true})
    {
        transport.setPlaying(playing);
        const auto block = inputBlock(transport, &mono);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(block.getSample(ch, 100), mono.getSample(0, 100));
    }

    // A device without input takes the source back to the loop.
    transport.setDevice({}, false);
    const auto state = transport.getState();
    EXPECT_EQ(state.source, AppInterface::Source::loop);
    EXPECT_FALSE(state.hasInput);
    EXPECT_EQ(state.device, "");
}

// The app's audio path as a device drives it: the transport's input and play head
// reach the processor, and a block allocates nothing.
struct AppAudioRig
{
    // Declared first, so JUCE is initialised before the processor and the other members are built
    // and torn down after them.
    juce::ScopedJuceInitialiser_GUI juce;
    ZavidezEdereveva processor;
    AppTransport transport;
    // AppAudio holds the processor and transport declared above it, so both outlive it.
    AppAudio audio{processor, transport};
    std::unique_ptr<juce::AudioIODevice> device;
    juce::AudioBuffer<float> output{2, 512};

    AppAudioRig()
    {
        OwnClockDeviceType type(AppDeviceManager::kClockType, AppDeviceManager::kClockDevice);
        device.reset(type.createDevice({}, {}));
        // No input channels, the output mask 3 (channels 0 and 1), 48 kHz and 512-sample blocks.
        device->open({}, 3, 48000.0, 512);
        // Called directly instead of starting the device, so blocks come only from run on the test
        // thread.
        audio.audioDeviceAboutToStart(device.get());
    }
    ~AppAudioRig() { audio.audioDeviceStopped(); }

    void run(int blocks, int n = 512)
    {
        for (int b = 0; b < blocks; ++b)
            audio.audioDeviceIOCallbackWithContext(nullptr, 0, output.getArrayOfWritePointers(), 2, n, {});
    }
};

TEST(AppAudio, PlaysThePatternAtTheAppsTempoWithoutAllocating)
{
    AppAudioRig rig;
    rig.transport.setTempo(100.0);
    rig.transport.setPlaying(true);
    // Eight blocks give the processor time to publish the transport's play state and tempo.
    rig.run(8);
    const auto& engine = rig.processor.enginePublished(0);
    EXPECT_TRUE(engine.playing.load());
    EXPECT_DOUBLE_EQ(engine.tempo.load(), 100.0);
    EXPECT_GT(rig.output.getMagnitude(0, 512), 0.0f) << "the loop comes out through the pattern";

    {
        // Only the 50 blocks inside this scope are counted; the setup's allocations come before
        // it.
        test::AllocationCounter counter;
        rig.run(50);
        EXPECT_EQ(counter.count(), 0);
    }
    // 8 + 50 = 58 blocks.
    EXPECT_EQ(rig.audio.blocksRendered(), 58);

    // A device block longer than announced plays in pieces.
    const double before = rig.transport.beats();
    juce::AudioBuffer<float> longer(2, 1300);
    rig.audio.audioDeviceIOCallbackWithContext(nullptr, 0, longer.getArrayOfWritePointers(), 2, 1300, {});
    // The 1300 samples must move the play head as much as one block of that length: 1300 * 100 /
    // 60 / 48000 ≈ 0.0451 beats.
    EXPECT_NEAR(rig.transport.beats() - before, 1300 * 100.0 / 60.0 / 48000.0, 1e-9);

    rig.transport.setPlaying(false);
    // Twenty blocks for the processor to see the stop.
    rig.run(20);
    EXPECT_FALSE(engine.playing.load());
}

TEST(OwnClock, AsksForBlocksInRealTimeAndStops)
{
    struct Counting : juce::AudioIODeviceCallback
    {
        std::atomic<int> blocks{0};
        std::atomic<bool> started{false}, stopped{false};
        void audioDeviceIOCallbackWithContext(const float* const*, int numInput, float* const*, int numOutput,
                                              int, const juce::AudioIODeviceCallbackContext&) override
        {
            // Only blocks with no input and two outputs are counted, so the count also checks the
            // device's channel shape.
            if (numInput == 0 && numOutput == 2)
                ++blocks;
        }
        void audioDeviceAboutToStart(juce::AudioIODevice*) override { started = true; }
        void audioDeviceStopped() override { stopped = true; }
    } callback;

    OwnClockDeviceType type(AppDeviceManager::kClockType, AppDeviceManager::kClockDevice);
    // The clock device type makes a device only for an empty name; any named device is refused
    // with null.
    EXPECT_EQ(type.createDevice("A sound card", {}), nullptr);
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice({}, {}));
    // open answers an empty error string on success.
    ASSERT_TRUE(device->open({}, 3, 44100.0, 256).isEmpty());
    EXPECT_EQ(device->getActiveInputChannels().countNumberOfSetBits(), 0);
    device->start(&callback);
    EXPECT_TRUE(callback.started);
    // 256 samples at 44.1 kHz is 5.8 ms a block: a few come within a second, however slow the machine.
    for (int wait = 0; wait < 100 && callback.blocks < 5; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    device->stop();
    EXPECT_GE(callback.blocks.load(), 5);
    EXPECT_TRUE(callback.stopped);
    const int after = callback.blocks;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Thirty milliseconds is over five blocks at this rate, so a device still running after stop
    // would show here.
    EXPECT_EQ(callback.blocks.load(), after) << "no block after stop";
}

TEST(AppSettings, KeepTheSessionTempoSourceAndDevice)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The temporary file is deleted when it goes out of scope.
    const juce::TemporaryFile temp(".xml");
    const auto file = temp.getFile();
    const auto pattern = *parsePattern("1bar|0+8:half:tape");
    {
        ZavidezEdereveva processor;
        AppTransport transport;
        // The device with input comes first, since setSource refuses input without one.
        transport.setDevice("Card", true);
        processor.setSlotPattern(3, pattern);
        transport.setTempo(133.3);
        transport.setSource(AppInterface::Source::input);
        auto setup = std::make_unique<juce::XmlElement>("DEVICESETUP");
        setup->setAttribute("deviceType", "ALSA");
        ASSERT_TRUE(AppSettings::save(file, processor, transport, std::move(setup)));
    }
    ZavidezEdereveva processor;
    AppTransport transport;
    ASSERT_EQ(AppSettings::savedDeviceSetup(file)->getStringAttribute("deviceType"), "ALSA");
    ASSERT_TRUE(AppSettings::load(file, processor, transport));
    EXPECT_EQ(processor.slotPattern(3), pattern);
    EXPECT_DOUBLE_EQ(transport.getState().tempo, 133.3);
    // The new transport has no device with input, so the saved input source falls back to the
    // loop.
    EXPECT_EQ(transport.getState().source, AppInterface::Source::loop) << "no input on this device";

    // Text that is not settings: load answers false and no device setup is read.
    file.replaceWithText("<not settings/>");
    EXPECT_FALSE(AppSettings::load(file, processor, transport));
    EXPECT_EQ(AppSettings::savedDeviceSetup(file), nullptr);
}

} // namespace
} // namespace vantrel
