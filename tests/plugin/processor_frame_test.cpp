#include <gtest/gtest.h>

#include "processor_harness.h"
#include "real_time_hooks.h"

#include "support/allocation_counter.h"
#include <array>
#include <mutex>

using vantrel::test::isDelayedCopy;
using vantrel::test::noise;
using vantrel::test::ProcessorHarness;

TEST(ProcessorFrame, AcceptsMatchingMonoOrStereoOnly)
{
    juce::ScopedJuceInitialiser_GUI juce;
    vantrel::ZavidezEdereveva processor;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::stereo(), Set::disabled(), false},
        {Set::disabled(), Set::stereo(), false},
        {Set::create5point1(), Set::create5point1(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST(ProcessorFrame, EmptyPatternIsAnExact32SampleDelayAtEveryRateAndBlockSize)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int block : {1, 64, 512, 4096})
        {
            ProcessorHarness h(rate, block);
            h.playEmptyPattern();
            EXPECT_EQ(h.processor->getLatencySamples(), 32);
            const auto input = noise(2, 6000);
            const auto output = h.run(input, [block](int) { return block; });
            EXPECT_TRUE(isDelayedCopy(input, output, 32)) << "rate " << rate << " block " << block;
        }
}

TEST(ProcessorFrame, MonoTrackIsDelayedToo)
{
    ProcessorHarness h(48000.0, 256, 1);
    h.playEmptyPattern();
    const auto input = noise(1, 3000);
    EXPECT_TRUE(isDelayedCopy(input, h.run(input, [](int) { return 256; }), 32));
}

TEST(ProcessorFrame, BypassSwitchingKeepsTheDelayedSignalSeamless)
{
    // Irregular block sizes, and bypass toggling on a pattern that is not a multiple of anything.
    ProcessorHarness h(48000.0, 300);
    h.playEmptyPattern();
    const auto input = noise(2, 20000, 3);
    const auto output = h.run(
        input, [](int i) { return 1 + (i * 37) % 300; }, [](int i) { return (i % 5) == 1 || (i % 7) == 3; });
    EXPECT_TRUE(isDelayedCopy(input, output, 32));
}

TEST(ProcessorFrame, BypassedOutputIsTheInputDelayedWhateverThePattern)
{
    ProcessorHarness h(44100.0, 128);
    const auto input = noise(2, 5000, 11);
    const auto output = h.run(
        input, [](int) { return 128; }, [](int) { return true; });
    EXPECT_TRUE(isDelayedCopy(input, output, 32));
}

TEST(ProcessorFrame, PlayPositionMovesWhileBypassed)
{
    ProcessorHarness h(48000.0, 512);
    const auto before = h.processor->enginePublished(0).updates.load();
    h.run(
        noise(2, 48000), [](int) { return 512; }, [](int) { return true; });
    const auto& published = h.processor->enginePublished(0);
    EXPECT_GT(published.updates.load(), before);
    EXPECT_TRUE(published.playing.load());
    EXPECT_GT(published.position.load(), 0.0);
}

TEST(ProcessorFrame, ZeroSamplesOrChannelsChangeNothing)
{
    ProcessorHarness h(48000.0, 64);
    h.playEmptyPattern();
    juce::MidiBuffer midi;
    const auto updates = h.processor->enginePublished(0).updates.load();
    juce::AudioBuffer<float> empty(2, 0);
    h.processor->processBlock(empty, midi);
    juce::AudioBuffer<float> noChannels(0, 64);
    h.processor->processBlock(noChannels, midi);
    EXPECT_EQ(h.processor->enginePublished(0).updates.load(), updates);
}

TEST(ProcessorFrame, AudioThreadNeitherAllocatesNorLocksNorOpensFiles)
{
    // Every slot of the default bank, notes, hits, the chain, bypass, edits published
    // between blocks and now and then a block longer than announced: the audio
    // thread's calls stay free of all three.
    ProcessorHarness h(48000.0, 512);
    h.setParameter("hitRestart", 3.0f);
    h.setParameter("triggerSync", 2.0f);
    h.processor->setChain("1x1,0x1,5x2,9x1");
    const auto input = noise(2, 1700);
    juce::AudioBuffer<float> normal(2, 512), longer(2, 1700);
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    for (int round = 0; round < 600; ++round)
    {
        auto& block = round % 9 == 8 ? longer : normal;
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom(ch, 0, input, ch, 0, block.getNumSamples());
        h.head.setSample(position);
        position += block.getNumSamples();
        midi.clear();
        if (round % 7 == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60 + round % 12, static_cast<juce::uint8>(90)), 100);
        if (round % 7 == 3)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60 + (round - 3) % 12), 300);
        if (round % 9 == 8)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60 + round % 12, static_cast<juce::uint8>(90)), 1500);

        vantrel::test::armAllocationCounter();
        vantrel::test::armRealTimeHooks();
        if (round % 5 == 4)
            h.processor->processBlockBypassed(block, midi);
        else
            h.processor->processBlock(block, midi);
        const auto use = vantrel::test::disarmRealTimeHooks();
        EXPECT_EQ(vantrel::test::disarmAllocationCounter(), 0) << "round " << round;
        EXPECT_EQ(vantrel::test::freesWhileArmed(), 0) << "round " << round;
        EXPECT_EQ(use.locks, 0) << "round " << round;
        EXPECT_EQ(use.files, 0) << "round " << round;

        // Between blocks, as the message thread would: switch slots, edit, chain on and off.
        if (round % 40 == 10)
            h.processor->selectSlot((round / 40) % 12);
        if (round % 50 == 20)
            h.processor->setSlotPattern(3, vantrel::Pattern{});
        if (round == 300)
            h.setParameter("chainOn", 1.0f);
        if (round == 450)
            h.setParameter("chainOn", 0.0f);
    }
}

TEST(ProcessorFrame, HooksSeeLocksAndFileOpens)
{
    // The hooks themselves must see locks and file opens, or the test above could not fail.
    std::mutex m;
    juce::CriticalSection section;
    vantrel::test::armRealTimeHooks();
    {
        const std::lock_guard<std::mutex> lock(m);
    }
    {
        const juce::ScopedLock lock(section);
    }
    if (FILE* f = std::fopen("/dev/null", "r"))
        std::fclose(f);
    juce::File("/dev/null").loadFileAsString();
    const auto use = vantrel::test::disarmRealTimeHooks();
    EXPECT_EQ(use.locks, 2);
    EXPECT_EQ(use.files, 2);
}

TEST(ProcessorFrame, HooksSeeJuceBuffersAllocateAndFree)
{
    // JUCE's buffers take their memory with malloc and realloc, not operator new: the
    // allocation check must see them, or the test above could not fail.
    juce::AudioBuffer<float> grown(2, 16);
    vantrel::test::armAllocationCounter();
    grown.setSize(2, 4096);
    EXPECT_GE(vantrel::test::disarmAllocationCounter(), 1) << "AudioBuffer::setSize";
    EXPECT_GE(vantrel::test::freesWhileArmed(), 1) << "AudioBuffer::setSize frees the old block";

    juce::MidiBuffer midi;
    vantrel::test::armAllocationCounter();
    for (int i = 0; i < 200; ++i)
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(90)), i);
    EXPECT_GE(vantrel::test::disarmAllocationCounter(), 1) << "MidiBuffer growing";

    // Kept in a volatile so that the compiler cannot drop the pair.
    char* volatile block = static_cast<char*>(std::malloc(64));
    vantrel::test::armAllocationCounter();
    std::free(block);
    EXPECT_EQ(vantrel::test::disarmAllocationCounter(), 0);
    EXPECT_EQ(vantrel::test::freesWhileArmed(), 1) << "a free alone";
}

TEST(ProcessorFrame, RetiredSnapshotsAreFreedByTheTimer)
{
    ProcessorHarness h(48000.0, 64);
    vantrel::Pattern p;
    p.length = 2;
    for (int i = 0; i < 10; ++i)
    {
        p.freeLength = static_cast<std::uint8_t>(i == 0 ? 0 : 4 + i);
        h.processor->setSlotPattern(5, p);
    }
    // Publishing already collects what the audio thread does not hold.
    EXPECT_LE(h.processor->ownedSnapshots(), 2u);
    h.run(noise(2, 64), [](int) { return 64; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil(700);
    EXPECT_EQ(h.processor->ownedSnapshots(), 1u);
}

TEST(ProcessorFrame, HostBlocksLongerThanPreparedPlayAsTheSameAudioInPreparedBlocks)
{
    // A host may hand over more samples than it announced. Such a block must sound
    // exactly like the same audio in blocks of the announced size: notes inside it
    // switch slots where they lie, hits restart, the transport runs on through it, and
    // bypass keeps the engines running the same way.
    struct Case
    {
        const char* name;
        std::function<int(int)> sizes;
        std::function<bool(int)> bypassed; // for the long blocks, by index
    };
    constexpr int prepared = 256;
    // Long blocks that start and end on multiples of 256, so that the reference in
    // 256-sample blocks bypasses exactly the same samples.
    constexpr int aligned[] = {1024, 4096, 512, 2560, 256, 768};
    // A 4-second block holds more hits than the hit detector keeps for one block.
    const Case cases[] = {
        {"irregular sizes", [](int i) { return std::array{1000, 4096, 77, 2555, 200000, 7000}[i % 6]; }, {}},
        {"bypass on and off", [&](int i) { return aligned[i % 6]; }, [](int i) { return i % 3 == 1; }},
    };
    // Quiet noise with a loud 5 ms burst every 100 ms: a hit each time.
    auto input = noise(2, 240000, 5);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample(ch, i, input.getSample(ch, i) * (i % 4800 < 240 ? 1.0f : 0.02f));
    std::vector<std::pair<juce::int64, juce::MidiMessage>> notes;
    for (int k = 0; k < 12; ++k)
    {
        const juce::int64 at = 1300 + k * 3777;
        notes.emplace_back(at,
                           juce::MidiMessage::noteOn(1, 60 + (k * 5) % 12, static_cast<juce::uint8>(100)));
        notes.emplace_back(at + 2100, juce::MidiMessage::noteOff(1, 60 + (k * 5) % 12));
    }
    for (const auto& c : cases)
    {
        ProcessorHarness reference(48000.0, prepared), longBlocks(48000.0, prepared);
        for (auto* h : {&reference, &longBlocks})
        {
            h->setParameter("hitRestart", 3.0f);
            h->setParameter("retrigger", 1.0f);
        }
        // Which samples the long-block run bypasses, for the reference to do the same.
        std::vector<bool> bypassedSamples;
        for (int i = 0; static_cast<int>(bypassedSamples.size()) < input.getNumSamples(); ++i)
            bypassedSamples.insert(bypassedSamples.end(), static_cast<size_t>(c.sizes(i)),
                                   c.bypassed && c.bypassed(i));
        const auto expected = reference.run(
            input, [](int) { return prepared; },
            [&](int i) { return bypassedSamples[static_cast<size_t>(i * prepared)]; }, notes);
        const auto output = longBlocks.run(input, c.sizes, c.bypassed, notes);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ(output.getSample(ch, i), expected.getSample(ch, i))
                    << c.name << ": channel " << ch << " sample " << i;
    }
}
