/*
 * Checks the processor's saved state and its undo history. Patterns and parameters must round-trip
 * through getStateInformation and setStateInformation. An unreadable slot falls back on its own,
 * and malformed blocks change nothing. Non-finite or duplicate parameter values are cleaned up.
 * Equal patterns add no undo step, and the history keeps thirty steps. The helpers build patterns
 * from text and wrap hand-written XML in JUCE's binary state form, so a test can feed a state no
 * build ever saved. Each test works on its own ProcessorHarness.
 */
#include <gtest/gtest.h>

#include "processor_harness.h"
#include "ui/model/PatternText.h"

namespace
{
// An unparsable text records a failure and yields a default Pattern, so the test goes on instead
// of throwing.
vantrel::Pattern parsed(const char* text)
{
    auto p = vantrel::parsePattern(text);
    EXPECT_TRUE(p.has_value()) << text;
    return p.value_or(vantrel::Pattern{});
}

// Slots are compared by their serialised text.
std::string slotText(vantrel::ZavidezEdereveva& processor, int slot)
{
    return vantrel::serialisePattern(processor.slotPattern(slot));
}

// Produces the same block layout as a saved state (magic, length, XML), so setStateInformation
// reads it like a host's saved data.
juce::MemoryBlock stateWithXml(const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::XmlElement dummy("x");
    auto element = juce::parseXML(xml);
    juce::AudioProcessor::copyXmlToBinary(*element, block);
    return block;
}
} // namespace

TEST(SavedState, RoundTripsEverySlotAndParameter)
{
    vantrel::test::ProcessorHarness a;
    const char* fourLayers =
        "1bar|0+8:half:tape;2bars|0+4:repeat:1/16;half|4+4:mute:gate8;1bar|0+16:filter:lpup%50";
    a.processor->setSlotPattern(2, parsed(fourLayers));
    a.processor->setSlotPattern(7, parsed("3beats|0+16:half:tape"));
    auto& params = a.processor->getParameterState();
    params.getParameter("mix")->setValueNotifyingHost(0.377f);
    params.getParameter("band")->setValueNotifyingHost(1.0f);
    params.getParameter("keyHeld")->setValueNotifyingHost(1.0f);

    juce::MemoryBlock saved;
    a.processor->getStateInformation(saved);
    // The block starts with an 8-byte header of magic and length, so anything larger than 9 bytes
    // has a body after it.
    ASSERT_GT(saved.getSize(), 9u);
    // These four bytes are the magic that copyXmlToBinary writes, showing the state is stored in
    // JUCE's XML binary form.
    EXPECT_EQ(std::memcmp(saved.getData(), "VC2!", 4), 0);

    vantrel::test::ProcessorHarness b;
    b.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    // Slots never set in a must match too, not only slots 2 and 7.
    for (int slot = 0; slot < vantrel::kSlots; ++slot)
        EXPECT_EQ(slotText(*b.processor, slot), slotText(*a.processor, slot)) << "slot " << slot;
    EXPECT_EQ(slotText(*b.processor, 2), fourLayers);
    for (auto* p : a.processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        // Normalised values are compared exactly, so any rounding between save and load fails.
        EXPECT_EQ(b.processor->getParameterState().getParameter(ranged->getParameterID())->getValue(),
                  ranged->getValue())
            << ranged->getParameterID();
    }
    // The chain is never set here; it reads back as 1x1,2x1, the same text a state without a chain
    // attribute gives in the next test.
    EXPECT_EQ(b.processor->getChain(), "1x1,2x1");
}

TEST(SavedState, FallbacksPerSlotAndForTheChain)
{
    vantrel::test::ProcessorHarness h;
    // An empty block is loaded first; the load that follows must still apply in full.
    h.processor->setStateInformation(nullptr, 0);
    const auto state = stateWithXml("<Vantrel><Patterns>"
                                    "<Slot text=\"1bar|0+8:half:tape\"/>"
                                    "<Slot text=\"not a pattern\"/>"
                                    "<Slot text=\"1bar|8+8:repeat:1/5\"/>"
                                    "</Patterns></Vantrel>");
    h.processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(slotText(*h.processor, 0), "1bar|0+8:half:tape");
    // "not a pattern" falls back to the empty one-bar pattern for its slot alone.
    EXPECT_EQ(slotText(*h.processor, 1), "1bar|");
    // Only the invalid rate 1/5 is replaced, with 1/16; the rest of the layer is kept.
    EXPECT_EQ(slotText(*h.processor, 2), "1bar|8+8:repeat:1/16");
    // Slots the state does not list come back empty.
    for (int slot = 3; slot < vantrel::kSlots; ++slot)
        EXPECT_EQ(slotText(*h.processor, slot), "1bar|");
    EXPECT_EQ(h.processor->getChain(), "1x1,2x1");
}

TEST(SavedState, MalformedDataChangesNothing)
{
    vantrel::test::ProcessorHarness h;
    h.processor->setSlotPattern(4, parsed("1bar|0+4:reverse:normal"));
    const std::string before = slotText(*h.processor, 4);
    const auto good = stateWithXml("<Vantrel><Patterns><Slot text=\"1bar|\"/></Patterns></Vantrel>");

    std::vector<juce::MemoryBlock> bad;
    // The first 8 bytes of a valid block: magic and length, with no XML after them.
    bad.emplace_back(good.getData(), 8);                        // header only
    bad.emplace_back("XC2!\x10\0\0\0<Vantrel/>\0", 17);         // wrong magic
    bad.emplace_back("VC2!\0\0\0\0<Vantrel/>\0", 17);           // zero length
    bad.push_back(stateWithXml("<Other><Patterns/></Other>"));  // wrong root tag
    bad.emplace_back("VC2!\x10\0\0\0<Vantrel><unclosed\0", 27); // XML that does not parse
    for (const auto& block : bad)
    {
        h.processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        EXPECT_EQ(slotText(*h.processor, 4), before);
    }
    // None of the bad loads cleared the undo step made by setSlotPattern at slot 4.
    EXPECT_TRUE(h.processor->canUndo());
}

TEST(SavedState, NoPatternsChildKeepsTheSlots)
{
    vantrel::test::ProcessorHarness h;
    h.processor->setSlotPattern(1, parsed("1bar|0+2:scratch:1/8"));
    // A root with only a chain attribute leaves the slots as they were, yet still clears the
    // history.
    const auto state = stateWithXml("<Vantrel chain=\"3x2\"/>");
    h.processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(slotText(*h.processor, 1), "1bar|0+2:scratch:1/8");
    EXPECT_FALSE(h.processor->canUndo()); // loading clears the history
}

TEST(SavedState, ParameterValuesThatAreNotFiniteNumbersReadAsDefaultsAndDuplicatesGo)
{
    vantrel::test::ProcessorHarness h;
    // Non-default values are set first, so a fall back to the defaults shows up as a change.
    h.setParameter("midiSelect", 0.0f);
    h.setParameter("mix", 30.0f);
    h.setParameter("smooth", 12.0f);
    // An upper-case root and PARAM children are read; the state saved afterwards uses the root tag
    // Vantrel.
    const auto state = stateWithXml("<VANTREL chain=\"2x1\">"
                                    "<PARAM id=\"midiSelect\" value=\"nan\"/>"
                                    "<PARAM id=\"mix\" value=\"abc\"/>"
                                    "<PARAM id=\"smooth\" value=\"1e999\"/>"
                                    "<PARAM id=\"bandSplit\" value=\"500\"/>"
                                    "<PARAM id=\"bandSplit\" value=\" 900 \"/>"
                                    "<PARAM id=\"keyHeld\" value=\"-inf\"/>"
                                    "<PARAM id=\"retrigger\" value=\"1\"/>"
                                    "</VANTREL>");
    h.processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    auto& params = h.processor->getParameterState();
    const struct
    {
        const char* id;
        float value;
    } expected[] = {{"midiSelect", 1.0f},  {"mix", 100.0f},   {"smooth", 4.0f},
                    {"bandSplit", 900.0f}, {"keyHeld", 0.0f}, {"retrigger", 1.0f}};
    for (const auto& e : expected)
        EXPECT_FLOAT_EQ(params.getRawParameterValue(e.id)->load(), e.value) << e.id;
    EXPECT_EQ(h.processor->getChain(), "2x1");

    juce::MemoryBlock saved;
    h.processor->getStateInformation(saved);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Vantrel");
    int bandSplits = 0;
    // After saving, only one bandSplit entry remains and no value is written as nan, inf or abc.
    for (auto* child : xml->getChildIterator())
    {
        bandSplits += child->getStringAttribute("id") == "bandSplit" ? 1 : 0;
        const auto value = child->getStringAttribute("value");
        EXPECT_FALSE(value.containsIgnoreCase("nan") || value.containsIgnoreCase("inf") || value == "abc")
            << child->getStringAttribute("id") << " = " << value;
    }
    EXPECT_EQ(bandSplits, 1);
}

TEST(Undo, EqualPatternMakesNoStepAndUndoRedoRestoreExactly)
{
    vantrel::test::ProcessorHarness h;
    // The processor itself provides canUndo, undo and redo.
    auto& undo = *h.processor;
    const std::string original = slotText(*h.processor, 0);
    // Setting the pattern a slot already holds adds no undo step.
    h.processor->setSlotPattern(0, h.processor->slotPattern(0));
    EXPECT_FALSE(undo.canUndo());

    const char* changed = "1bar|0+8:half:tape;1bar|8+8:reverse:half";
    h.processor->setSlotPattern(0, parsed(changed));
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(slotText(*h.processor, 0), original);
    EXPECT_TRUE(undo.redo());
    EXPECT_EQ(slotText(*h.processor, 0), changed);
}

TEST(Undo, KeepsTheThirtyMostRecentChanges)
{
    vantrel::test::ProcessorHarness h;
    auto& undo = *h.processor;
    // Each of the 31 texts differs (layer length i%16+1 and i beats, e.g. i=1 gives
    // 1bar|0+2:repeat:1/8;1beats|), so none is skipped as equal. That leaves 31 steps, of which
    // undo reaches only the latest 30.
    for (int i = 1; i <= 31; ++i)
        h.processor->setSlotPattern(
            3, parsed(("1bar|0+" + std::to_string(i % 16 + 1) + ":repeat:1/8;" + std::to_string(i) + "beats|")
                          .c_str()));
    int undone = 0;
    while (undo.undo())
        ++undone;
    EXPECT_EQ(undone, 30);
}
