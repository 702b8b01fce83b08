// Saved states written by earlier builds must keep loading the same way. The
// fixtures are binary files this code wrote; set VANTREL_REGENERATE_FIXTURES=1 to
// write them again (and review the change before committing it).
#include <gtest/gtest.h>

#include "processor_harness.h"
#include "ui/model/PatternText.h"

#include <cstdlib>

namespace
{
// One saved-state file together with the slot texts, chain and parameter values that were applied
// to write it, and that must read back unchanged.
struct Fixture
{
    const char* file;
    // Each text must serialise back to exactly itself, because the check compares
    // serialisePattern's output with this same string.
    std::vector<std::pair<int, const char*>> slots; // slot, text
    const char* chain;
    // The values are in each parameter's own range (mix 62.5, bandSplit 400). They go through
    // convertTo0to1 when applied and convertFrom0to1 when checked.
    std::vector<std::pair<const char*, float>> parameters; // id, value as the host shows it
};

const Fixture kFixtures[] = {
    {"state_v0_1_1_layers.bin",
     {{0, "1bar|0+16:half:tape"},
      {3, "1bar|0+8:half:tape;2bars|0+4:repeat:1/16-r1/4;half|4+4:mute:gate8;1bar|0+16:filter:lpup%50?3/4"},
      {6, "3beats|0+16:custom:0~0~10/96~192~-20/192~0@96!2.5#half-g4-k"},
      {11, "1bar|"}},
     "1x2,0x1,3x1",
     {{"mix", 62.5f},
      {"smooth", 7.3f},
      {"triggerSync", 3.0f},
      {"band", 2.0f},
      {"bandSplit", 400.0f},
      {"resample", 2.0f},
      {"repeatRefresh", 4.0f},
      {"keyHeld", 1.0f},
      {"pattern", 4.0f}}},
};

juce::File fixtureFile(const char* name)
{
    // Resolved against the source tree, so regenerating rewrites the fixture files that sit beside
    // the tests.
    return juce::File(VANTREL_SOURCE_DIR).getChildFile("tests/plugin/fixtures").getChildFile(name);
}

void applyFixture(vantrel::ZavidezEdereveva& processor, const Fixture& f)
{
    for (const auto& [slot, text] : f.slots)
        processor.setSlotPattern(slot, vantrel::parsePattern(text).value());
    processor.setChain(f.chain);
    auto& state = processor.getParameterState();
    for (const auto& [id, value] : f.parameters)
    {
        auto* p = state.getParameter(id);
        // setValueNotifyingHost takes the normalised 0..1 value, hence the conversion.
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
}
} // namespace

TEST(SavedStateFixtures, KeepLoadingToTheSameSlotsAndParameters)
{
    for (const auto& f : kFixtures)
    {
        const auto file = fixtureFile(f.file);
        // Any value of the variable, even 0, rewrites the file before it is read, so that run
        // checks against freshly written data.
        if (std::getenv("VANTREL_REGENERATE_FIXTURES") != nullptr)
        {
            vantrel::test::ProcessorHarness writer;
            applyFixture(*writer.processor, f);
            juce::MemoryBlock block;
            writer.processor->getStateInformation(block);
            ASSERT_TRUE(file.replaceWithData(block.getData(), block.getSize()));
        }

        juce::MemoryBlock saved;
        // A missing fixture stops this case here and names the file.
        ASSERT_TRUE(file.loadFileAsData(saved)) << f.file;
        // A fresh harness, so nothing from the writer carries over into the load.
        vantrel::test::ProcessorHarness h;
        h.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));

        for (const auto& [slot, text] : f.slots)
            EXPECT_EQ(vantrel::serialisePattern(h.processor->slotPattern(slot)), text)
                << f.file << " slot " << slot;
        EXPECT_EQ(h.processor->getChain(), f.chain);
        auto& state = h.processor->getParameterState();
        for (const auto& [id, value] : f.parameters)
            EXPECT_NEAR(state.getParameter(id)->convertFrom0to1(state.getParameter(id)->getValue()), value,
                        1e-4)
                << f.file << " " << id;
    }
}
