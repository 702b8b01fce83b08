// Slot switching heard at the output. The slots hold patterns whose effect is plain
// on a constant input: an empty slot passes it (32 samples late), a muted one takes
// it down with the volume lane's short slew. So the first output sample that leaves
// the passed level shows where the output starts playing the new slot.
#include <gtest/gtest.h>

#include "processor_harness.h"
#include "ui/model/PatternText.h"

namespace
{
using vantrel::test::ProcessorHarness;

constexpr double kRate = 48000.0; // 120 BPM: a beat is 24 000 samples, a bar 96 000
constexpr int kBeat = 24000;
// A switch that the first engine applies at its own sample v is heard at v + 24: the
// three engines after it each add 8 samples.
constexpr int kLaterEngines = 24;

juce::AudioBuffer<float> constant(int samples, float value = 1.0f)
{
    juce::AudioBuffer<float> buffer(2, samples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), value, samples);
    return buffer;
}

/**
 * The output sample where the new slot starts to be heard after `from`, given the
 * level before it: the volume change blends in from a weight of zero at that
 * sample, so the first sample that differs is the one after it. -1 for never.
 */
int firstDeparture(const juce::AudioBuffer<float>& out, int from, float level = 1.0f)
{
    for (int i = from; i < out.getNumSamples(); ++i)
        if (std::abs(out.getSample(0, i) - level) > 1e-6f)
            return i - 1;
    return -1;
}

void setSlot(ProcessorHarness& h, int slot, const char* text)
{
    h.processor->setSlotPattern(slot, vantrel::parsePattern(text).value());
}

juce::MidiMessage noteOn(int note)
{
    return juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100));
}
juce::MidiMessage noteOff(int note)
{
    return juce::MidiMessage::noteOff(1, note);
}
} // namespace

TEST(SlotSwitching, TriggerSyncQuarterSwitchesOnTheBeatWithTwoSamplesOfTolerance)
{
    struct Case
    {
        int noteAt;  // song sample of the note
        int heardAt; // first output sample of the new slot, -1 for never
        const char* why;
    };
    const Case cases[] = {
        {kBeat + 1, kBeat + 8 + kLaterEngines, "one sample after a beat switches on that beat"},
        {kBeat + 3, 2 * kBeat + 8 + kLaterEngines, "three samples after waits for the next beat"},
        {kBeat + 5000, 2 * kBeat + 8 + kLaterEngines, "between beats waits for the next beat"},
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h(kRate, 512);
        setSlot(h, 0, "1bar|");
        setSlot(h, 1, "1bar|0+16:mute:silent");
        h.setParameter("triggerSync", 3.0f); // 1/4
        const auto out = h.run(constant(3 * kBeat), [](int) { return 512; }, {}, {{c.noteAt, noteOn(61)}});
        EXPECT_EQ(firstDeparture(out, 4000), c.heardAt) << c.why;
    }
}

TEST(SlotSwitching, TheLastNoteBeforeTheGridLineWins)
{
    ProcessorHarness h(kRate, 512);
    setSlot(h, 0, "1bar|");
    setSlot(h, 1, "1bar|0+16:mute:silent");
    h.setParameter("triggerSync", 3.0f);
    // C# (pattern 2, muted) then C (pattern 1, empty), both before beat 1.
    const auto out = h.run(constant(2 * kBeat), [](int) { return 512; }, {},
                           {{kBeat - 9000, noteOn(61)}, {kBeat - 100, noteOn(60)}});
    EXPECT_EQ(firstDeparture(out, 4000), -1);
}

TEST(SlotSwitching, RetriggerRestartsTheSamePatternAtTheNote)
{
    for (bool retrigger : {false, true})
    {
        ProcessorHarness h(kRate, 300);
        setSlot(h, 0, "1bar|8+8:mute:silent"); // silent from beat 2 of the pattern
        h.setParameter("retrigger", retrigger ? 1.0f : 0.0f);
        const int noteAt = 12345;
        const auto out = h.run(constant(4 * kBeat), [](int) { return 300; }, {}, {{noteAt, noteOn(72)}});
        const int expected = retrigger ? noteAt + 2 * kBeat + kLaterEngines : 2 * kBeat + 8 + kLaterEngines;
        EXPECT_EQ(firstDeparture(out, 4000), expected) << (retrigger ? "retrigger" : "no retrigger");
    }
}

TEST(SlotSwitching, KeyHeldFollowsTheTopNoteAndFallsBackToTheParameter)
{
    ProcessorHarness h(kRate, 256);
    h.setParameter("keyHeld", 1.0f);
    h.setParameter("pattern", 6.0f);
    // Notes at block starts; the shown slot is read after each block.
    const std::vector<std::pair<juce::int64, juce::MidiMessage>> events = {
        {256 * 2, noteOn(64)}, {256 * 4, noteOn(67)}, {256 * 6, noteOff(67)}, {256 * 8, noteOff(64)}};
    std::vector<int> shown;
    h.run(
        constant(256 * 10), [](int) { return 256; }, {}, events,
        [&](int) { shown.push_back(h.processor->getShownSlot()); });
    const std::vector<int> expected = {5, 5, 4, 4, 7, 7, 4, 4, 5, 5};
    EXPECT_EQ(shown, expected);
}

TEST(SlotSwitching, SeventeenthHeldNoteDropsTheOldest)
{
    ProcessorHarness h(kRate, 64);
    h.setParameter("keyHeld", 1.0f);
    h.setParameter("pattern", 6.0f);
    std::vector<std::pair<juce::int64, juce::MidiMessage>> events;
    juce::int64 at = 64;
    for (int note = 36; note <= 52; ++note, at += 64)
        events.push_back({at, noteOn(note)});
    // Release all but the first; had it been kept, its pattern (1) would play.
    for (int note = 52; note >= 37; --note, at += 64)
        events.push_back({at, noteOff(note)});
    h.run(
        constant(static_cast<int>(at) + 128), [](int) { return 64; }, {}, events);
    EXPECT_EQ(h.processor->getShownSlot(), 5);
}

TEST(SlotSwitching, ChainStepsChangeExactlyAtTheBarLineHeardAtTheOutput)
{
    ProcessorHarness h(kRate, 1000);
    setSlot(h, 0, "1bar|0+16:mute:level50");
    setSlot(h, 2, "1bar|0+16:mute:silent");
    h.processor->setChain("1x2,0x1,3x1");
    h.setParameter("chainOn", 1.0f);
    std::vector<int> steps;
    const auto out = h.run(
        constant(4 * 4 * kBeat + 2000), [](int) { return 1000; }, {}, {},
        [&](int) { steps.push_back(h.processor->getChainStepShown()); });

    const int bar = 4 * kBeat;
    EXPECT_NEAR(out.getSample(0, 2 * bar + 8 + kLaterEngines - 1), 0.5f,
                1e-4f);                                                     // pattern 1 to the last sample
    EXPECT_EQ(firstDeparture(out, bar, 0.5f), 2 * bar + 8 + kLaterEngines); // then Dry
    EXPECT_NEAR(out.getSample(0, 3 * bar - 1), 1.0f, 1e-4f);
    EXPECT_EQ(firstDeparture(out, 2 * bar + 2000), 3 * bar + 8 + kLaterEngines); // then pattern 3
    EXPECT_LT(std::abs(out.getSample(0, 4 * bar - 1)), 1e-4f);
    EXPECT_EQ(firstDeparture(out, 4 * bar - 1000, 0.0f), 4 * bar + 8 + kLaterEngines); // and round again
    EXPECT_EQ(steps[static_cast<size_t>(bar / 1000 + 10)], 0);
    EXPECT_EQ(steps[static_cast<size_t>(2 * bar / 1000 + 10)], 1);
    EXPECT_EQ(steps[static_cast<size_t>(3 * bar / 1000 + 10)], 2);
}

TEST(SlotSwitching, HitsRestartThePatternAndAreIgnoredFor90ms)
{
    ProcessorHarness h(kRate, 512);
    setSlot(h, 0, "1bar|8+8:mute:silent");
    h.setParameter("hitRestart", 2.0f); // Medium
    auto input = constant(4 * kBeat, 0.1f);
    // Loud 5 ms bursts: one at 12 000, one 40 ms later (inside the hold-off).
    for (int start : {12000, 12000 + 1920})
        for (int i = start; i < start + 240; ++i)
            for (int ch = 0; ch < 2; ++ch)
                input.setSample(ch, i, i % 2 == 0 ? 0.9f : -0.9f);
    const auto out = h.run(input, [](int) { return 512; });
    // Restarted at the first hit (within its attack), so the mute comes two beats later;
    // the second hit would have pushed it 1 920 samples further.
    const int departure = firstDeparture(out, 20000, 0.1f);
    EXPECT_GE(departure, 12000 + 2 * kBeat + kLaterEngines);
    EXPECT_LT(departure, 12000 + 2 * kBeat + kLaterEngines + 24);
}
