// What a live host can do to the processor from its audio thread and its message
// thread at awkward moments: process before prepare, reset mid-stream, switch slots
// while a block reads the parameters, start the transport under the preview.
#include <gtest/gtest.h>

#include "processor_harness.h"
#include "ui/model/PatternText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using vantrel::test::isDelayedCopy;
using vantrel::test::noise;
using vantrel::test::ProcessorHarness;

namespace
{
// Runs `call` on another thread and fails the whole program if it does not return in
// time: a call that spins forever would otherwise hang the test run.
template <typename Call> void returnsPromptly(const char* what, Call call)
{
    std::packaged_task<void()> task(call);
    auto done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        std::fprintf(stderr, "%s never returned\n", what);
        std::fflush(stderr);
        std::_Exit(1);
    }
    worker.join();
}

int countChanges(juce::ChangeBroadcaster& broadcaster, const std::function<void()>& action, int waitMs)
{
    struct Counter : juce::ChangeListener
    {
        int changes = 0;
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    } counter;
    broadcaster.addChangeListener(&counter);
    action();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(waitMs);
    broadcaster.removeChangeListener(&counter);
    return counter.changes;
}
} // namespace

TEST(AudioThreadFaults, ProcessingBeforePrepareReturnsTheDelayedInput)
{
    // A host may call either process function before prepareToPlay; both must come
    // back at once with the input delayed by the latency, like bypass.
    for (bool bypassed : {true, false})
    {
        juce::ScopedJuceInitialiser_GUI juce;
        vantrel::ZavidezEdereveva processor;
        const auto input = noise(2, 3 * 64);
        juce::AudioBuffer<float> output(2, input.getNumSamples());
        returnsPromptly(bypassed ? "processBlockBypassed before prepare" : "processBlock before prepare",
                        [&]
                        {
                            juce::MidiBuffer midi;
                            for (int start = 0; start < input.getNumSamples(); start += 64)
                            {
                                juce::AudioBuffer<float> block(2, 64);
                                for (int ch = 0; ch < 2; ++ch)
                                    block.copyFrom(ch, 0, input, ch, start, 64);
                                if (bypassed)
                                    processor.processBlockBypassed(block, midi);
                                else
                                    processor.processBlock(block, midi);
                                for (int ch = 0; ch < 2; ++ch)
                                    output.copyFrom(ch, start, block, ch, 0, 64);
                            }
                        });
        EXPECT_TRUE(isDelayedCopy(input, output, 32)) << (bypassed ? "bypassed" : "active");
    }
}

namespace
{
// A play head that, when the processor asks for the position, first lets the message
// thread pick a slot: the block has read the parameters already and reads the
// request after, as a real audio thread can when the two threads interleave.
struct SelectingPlayHead : vantrel::SimulatedPlayHead
{
    using SimulatedPlayHead::SimulatedPlayHead;
    vantrel::ZavidezEdereveva* processor = nullptr;
    int slotToSelect = -1;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (slotToSelect >= 0)
        {
            processor->selectSlot(slotToSelect);
            const_cast<SelectingPlayHead*>(this)->slotToSelect = -1;
        }
        return SimulatedPlayHead::getPosition();
    }
};
} // namespace

TEST(AudioThreadFaults, SelectSlotSwitchesAtOnceEvenWhenTheBlockReadTheOldParameter)
{
    ProcessorHarness h(48000.0, 512);
    h.setParameter("triggerSync", 5.0f); // a bar: an automated switch would wait for it
    SelectingPlayHead head(120.0, 48000.0);
    head.processor = h.processor.get();
    h.processor->setPlayHead(&head);
    std::vector<int> shown;
    const auto input = noise(2, 512 * 6);
    h.run(
        input, [](int) { return 512; }, {}, {},
        [&](int index)
        {
            shown.push_back(h.processor->getShownSlot());
            if (index == 1)
                head.slotToSelect = 6;
            head.setSample(h.songSample);
        });
    const std::vector<int> expected = {0, 0, 6, 6, 6, 6};
    EXPECT_EQ(shown, expected);
}

TEST(AudioThreadFaults, EditorsHearWhenStartingTheHostEndsThePreview)
{
    ProcessorHarness h(48000.0, 512);
    ASSERT_TRUE(h.processor->setPreview(true));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    h.head.setPlaying(false);
    h.run(noise(2, 2048), [](int) { return 512; });
    ASSERT_TRUE(h.processor->isPreviewOn());

    const int changes = countChanges(
        *h.processor,
        [&]
        {
            h.head.setPlaying(true);
            h.run(noise(2, 2048), [](int) { return 512; });
        },
        700);
    EXPECT_FALSE(h.processor->isPreviewOn());
    EXPECT_GE(changes, 1);
}

TEST(AudioThreadFaults, TheChainTextHasOneOwnerOutsideTheParameterTree)
{
    // The chain is kept by the processor and written into the saved state by it; the
    // parameter tree, which the host's state calls read under its own lock, is not
    // touched by the message thread's setChain.
    ProcessorHarness h;
    struct TreeWatch : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    } watch;
    h.processor->getParameterState().state.addListener(&watch);
    h.processor->setChain("3x2,0x1");
    h.processor->getParameterState().state.removeListener(&watch);
    EXPECT_EQ(watch.changes, 0);

    juce::MemoryBlock saved;
    h.processor->getStateInformation(saved);
    ProcessorHarness other;
    other.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(other.processor->getChain(), "3x2,0x1");
}
