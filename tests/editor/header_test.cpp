// The header's names and lengths, slot buttons, and stepping through the user's then
// the factory's patterns with the previous and next buttons.
#include "editor_harness.h"

#include "storage/UserLibrary.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

using vantrel::test::EditorHarness;

namespace
{

// The stepping tests start from this pattern, which they treat as on neither the saved nor the
// factory list.
constexpr const char* kUnlisted = "1bar|0+3:reverse:half,5+7:scratch:1/16";

// Searches only the content's direct children. If no button has the tooltip it throws, which fails
// the test that asked.
juce::TextButton& buttonWithTooltip(vantrel::ZovuvozEditor& e, const juce::String& tip)
{
    for (auto* c : e.getContent().getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(c); b != nullptr && b->getTooltip() == tip)
            return *b;
    throw std::runtime_error("no button " + tip.toStdString());
}

/** The factory patterns in the order the buttons step through them. */
std::vector<const vantrel::Pattern*> factoryInBrowseOrder()
{
    std::vector<const vantrel::Pattern*> out;
    for (const auto& category : vantrel::factoryCategories())
        for (const auto& entry : vantrel::factoryPatterns())
            if (vantrel::factoryRows()[entry.row].category == category)
                out.push_back(&entry.pattern);
    return out;
}

vantrel::Pattern parsed(const char* text)
{
    return *vantrel::parsePattern(text);
}

} // namespace

TEST(EditorHeader, NamesASavedPatternAFactoryOneACustomAndAnEmptyOne)
{
    EditorHarness h;
    vantrel::UserLibrary library;
    // Saved before `open` because the editor reads the library only when it opens.
    ASSERT_TRUE(library.save(vantrel::UserLibrary::List::patterns, "My stutter", "1bar|0+2:repeat:1/32"));
    h.open(); // the editor reads the library when it opens

    struct Case
    {
        const char* text;
        juce::String name;
        juce::String length;
    };
    // The factory row's length label is not checked (its case has an empty length).
    const auto& factory = vantrel::factoryRows()[3];
    const Case cases[]{
        {"1bar|0+2:repeat:1/32", "My stutter", "1 bar"},
        {factory.text.data(), juce::String(std::string(factory.name)), ""},
        {"2bars|0+3:reverse:half", "Custom", "2 bars"},
        {"half|", "Empty", "1/2 bar"},
        {"3beats|0+4:repeat:1/16", "Custom", "3 beats"}, // a free length reads as the page shows it
        {"6.75beats|", "Empty", "6.75 beats"},
        {"12beats|", "Empty", "3 bars"},
    };
    for (const auto& c : cases)
    {
        const auto pattern = *vantrel::parsePattern(std::string(c.text));
        h.processor.setSlotPattern(4, pattern);
        h.click(h.editor->getSlotButton(4));
        // The header and the slot button's tooltip update from the processor's change broadcast,
        // so that broadcast is delivered before they are read.
        h.deliverChanges();
        EXPECT_EQ(h.editor->getPatternButton().getButtonText(), c.name) << c.text;
        if (c.length.isNotEmpty())
        {
            EXPECT_EQ(h.editor->getLengthButton().getButtonText(), c.length) << c.text;
        }
        EXPECT_EQ(h.editor->getSlotButton(4).getTooltip(), c.name);
    }
    EXPECT_EQ(h.editor->getViewedSlot(), 4);
    EXPECT_EQ(h.processor.getShownSlot(), 4) << "a slot button picks the slot that plays";
    for (int i = 0; i < vantrel::kSlots; ++i)
        EXPECT_EQ(h.editor->getSlotButton(i).getToggleState(), i == 4);
}

TEST(EditorHeader, StepsFromAnUnlistedPatternToTheEndsOfTheList)
{
    const auto factory = factoryInBrowseOrder();
    // More than 100 entries keeps the first, second and last factory patterns distinct, so a wrong
    // wrap cannot pass by landing on the same one.
    ASSERT_GT(factory.size(), 100u);

    {
        EditorHarness h; // no saved patterns
        auto& next = buttonWithTooltip(*h.editor, "Next pattern");
        auto& previous = buttonWithTooltip(*h.editor, "Previous pattern");
        h.processor.setSlotPattern(0, parsed(kUnlisted));
        h.click(next);
        EXPECT_TRUE(h.processor.slotPattern(0) == *factory.front()) << "next: the first factory pattern";
        h.processor.setSlotPattern(0, parsed(kUnlisted));
        h.click(previous); // from an unlisted pattern after a step: on from the entry last reached
        EXPECT_TRUE(h.processor.slotPattern(0) == *factory.back()) << "0 - 1 wraps to the last";
    }
    {
        EditorHarness h;
        h.processor.setSlotPattern(0, parsed(kUnlisted));
        h.click(buttonWithTooltip(*h.editor, "Previous pattern"));
        EXPECT_TRUE(h.processor.slotPattern(0) == *factory.back()) << "previous: the last factory pattern";
        h.click(buttonWithTooltip(*h.editor, "Next pattern"));
        EXPECT_TRUE(h.processor.slotPattern(0) == *factory.front()) << "wraps round to the first";
    }
    {
        EditorHarness h;
        vantrel::UserLibrary library;
        ASSERT_TRUE(library.save(vantrel::UserLibrary::List::patterns, "B mine", "1bar|0+2:repeat:1/32"));
        // "A mine" is saved second but comes first in the library order that the next button
        // follows.
        ASSERT_TRUE(library.save(vantrel::UserLibrary::List::patterns, "A mine", "1bar|0+5:repeat:1/8"));
        h.open();
        h.processor.setSlotPattern(0, parsed(kUnlisted));
        h.click(buttonWithTooltip(*h.editor, "Next pattern"));
        EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|0+5:repeat:1/8")
            << "the first saved pattern, in library order";
        h.click(buttonWithTooltip(*h.editor, "Next pattern"));
        EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|0+2:repeat:1/32");
        h.click(buttonWithTooltip(*h.editor, "Next pattern"));
        EXPECT_TRUE(h.processor.slotPattern(0) == *factory.front()) << "then the factory's";
        // The browse index counts the two saved patterns first, so the first factory pattern is at
        // index 2.
        EXPECT_EQ(h.editor->getBrowseIndex(), 2);

        // An edit makes the pattern unlisted: the next step goes on from the entry reached.
        auto edited = h.processor.slotPattern(0);
        // A changed length makes the pattern unlisted. The next step goes on from index 2 to the
        // factory's second pattern rather than starting over.
        edited.length = 3;
        h.processor.setSlotPattern(0, edited);
        h.click(buttonWithTooltip(*h.editor, "Next pattern"));
        EXPECT_TRUE(h.processor.slotPattern(0) == *factory[1]);
    }
}

TEST(EditorHeader, UndoAndRedoWorkOnTheProcessorsHistory)
{
    EditorHarness h;
    const auto before = h.processor.slotPattern(0);
    h.processor.setSlotPattern(0, parsed("1bar|0+4:repeat:1/16"));
    h.editor->showSlot(0);
    // The undo and redo buttons are enabled from the timer, so it is run by hand before each is
    // clicked.
    h.editor->timerCallback();
    ASSERT_TRUE(h.editor->getUndoButton().isEnabled());
    h.click(h.editor->getUndoButton());
    EXPECT_EQ(h.processor.getShownSlot(), 0);
    // The only change in the history was the one set above, so one undo empties it.
    EXPECT_FALSE(h.processor.canUndo());
    h.deliverChanges();
    EXPECT_TRUE(h.processor.slotPattern(0) == before);
    // The restored pattern is the slot's starting one, and the header names it by its factory
    // name.
    EXPECT_EQ(h.editor->getPatternButton().getButtonText(),
              juce::String(std::string(vantrel::factoryNameOf(before))));
    h.editor->timerCallback();
    h.click(h.editor->getRedoButton());
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|0+4:repeat:1/16");
}
