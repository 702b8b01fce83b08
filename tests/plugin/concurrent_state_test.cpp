// A host may save and restore state from any thread while the user edits and undoes
// on the message thread. Run under the thread sanitizer as well (tsan-host preset).
#include <gtest/gtest.h>

#include "processor_harness.h"
#include "ui/model/PatternText.h"

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string slotText(vantrel::ZavidezEdereveva& processor, int slot)
{
    return vantrel::serialisePattern(processor.slotPattern(slot));
}
} // namespace

TEST(ConcurrentState, StateLoadsOnAnotherThreadWhileEditingUndoingAndRedoing)
{
    vantrel::test::ProcessorHarness h;
    auto& processor = *h.processor;

    // Every text a slot may legitimately hold: the saved one, or one this test sets.
    std::set<std::string> allowed;
    for (int slot = 0; slot < vantrel::kSlots; ++slot)
        allowed.insert(slotText(processor, slot));
    std::vector<vantrel::Pattern> edits;
    for (int i = 1; i <= 8; ++i)
    {
        const auto text =
            "1bar|0+" + std::to_string(i) + ":repeat:1/16;2bars|" + std::to_string(i) + "+4:reverse:half";
        edits.push_back(vantrel::parsePattern(text).value());
        allowed.insert(vantrel::serialisePattern(edits.back()));
    }

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);

    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    std::thread loader(
        [&]
        {
            juce::MemoryBlock current;
            while (!stop.load())
            {
                processor.getStateInformation(current); // a host saving its project meanwhile
                processor.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
                loads.fetch_add(1);
            }
        });

    // Bounded by count and by time, so a slow sanitizer build still ends promptly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int rounds = 0;
    for (; rounds < 3000 && std::chrono::steady_clock::now() < deadline; ++rounds)
    {
        processor.setSlotPattern(rounds % vantrel::kSlots, edits[static_cast<size_t>(rounds) % edits.size()]);
        processor.setSlotPattern((rounds + 5) % vantrel::kSlots,
                                 edits[static_cast<size_t>(rounds + 3) % edits.size()]);
        processor.undo();
        processor.redo();
        processor.undo();
        processor.canUndo();
        processor.canRedo();
    }
    stop.store(true);
    loader.join();

    EXPECT_GT(loads.load(), 0);
    EXPECT_GT(rounds, 0);
    for (int slot = 0; slot < vantrel::kSlots; ++slot)
        EXPECT_EQ(allowed.count(slotText(processor, slot)), 1u)
            << "slot " << slot << ": " << slotText(processor, slot);

    // After a final load the history is empty and the slots are the saved ones.
    processor.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_FALSE(processor.canUndo());
    EXPECT_FALSE(processor.canRedo());
}
