// The name prompt, the save flow and the pattern menu's items and results.
#include "editor_harness.h"

#include "storage/UserLibrary.h"
#include "ui/model/Catalog.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

using vantrel::test::EditorHarness;

namespace
{

struct MenuItem
{
    int id;
    juce::String text;
    bool enabled;
    bool ticked;
};

/** The menu's items, sub-menus included, in order (separators and headings left out). */
std::vector<MenuItem> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<MenuItem> out;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (!item.isSeparator && !item.isSectionHeader && item.subMenu == nullptr)
            out.push_back({item.itemID, item.text, item.isEnabled, item.isTicked});
    }
    return out;
}

const MenuItem* find(const std::vector<MenuItem>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

// The prompt is checked through its own calls (open, submit, dismiss, isPending) and through
// clicks on its buttons, so both the mouse path and the keyboard path must close it the same way.
TEST(NamePrompt, TrimsRefusesEmptyAndLongNamesAndClosesWithoutSaving)
{
    EditorHarness h;
    auto& prompt = h.editor->getNamePrompt();
    EXPECT_FALSE(prompt.isVisible());
    // The card and its controls sit at fixed design-pixel bounds; Cancel ends at 596 and Save
    // starts at 604, leaving an 8-pixel gap between them.
    EXPECT_EQ(prompt.getCard(), juce::Rectangle<int>(320, 172, 400, 196));
    EXPECT_EQ(prompt.getSaveButton().getBounds(), juce::Rectangle<int>(604, 310, 96, 32));
    EXPECT_EQ(prompt.getCancelButton().getBounds(), juce::Rectangle<int>(500, 310, 96, 32));
    EXPECT_EQ(prompt.getField().getBounds(), juce::Rectangle<int>(340, 260, 360, 36));

    std::vector<juce::String> saved;
    // Each save appends the name the callback receives to saved, so the size of saved counts how
    // many times a save really happened.
    auto open = [&]
    { prompt.open("Save pattern", "A message", "My pattern 3", [&](auto name) { saved.push_back(name); }); };
    open();
    EXPECT_TRUE(prompt.isVisible());
    // The offered name opens fully selected, so the first thing typed replaces it rather than
    // adding to it.
    EXPECT_EQ(prompt.getField().getHighlightedText(), "My pattern 3");
    // Because the default is highlighted, the three spaces replace it, which leaves a field that
    // holds only whitespace.
    prompt.getField().insertTextAtCaret("   ");
    // The Save button is enabled or disabled only when the posted change message is handled, so
    // without running the loop it would still show the old state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // text changes are posted
    EXPECT_FALSE(prompt.getSaveButton().isEnabled()) << "spaces only";
    // setText from code goes past the typing limit, so all 45 characters stay in the field.
    prompt.getField().setText(juce::String::repeatedString("x", 45));
    EXPECT_EQ(prompt.getField().getText().length(), 45) << "set by the program";
    prompt.getField().clear();
    // Typing is cut at 40 characters, so of the 45 typed only 40 are kept.
    prompt.getField().insertTextAtCaret(juce::String::repeatedString("y", 45));
    EXPECT_EQ(prompt.getField().getText().length(), 40) << "typing stops at 40";

    // The second argument sends the change notification, so the Save button is updated for this
    // text as if it had been typed.
    prompt.getField().setText("  Keeper  ", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(prompt.getSaveButton().isEnabled());
    h.click(prompt.getSaveButton());
    // The callback receives the trimmed name: "  Keeper  " becomes "Keeper".
    EXPECT_EQ(saved, std::vector<juce::String>{"Keeper"});
    EXPECT_FALSE(prompt.isVisible());
    // submit on a prompt that is already closed must not call the old callback again.
    prompt.submit();
    EXPECT_EQ(saved.size(), 1u) << "a hidden prompt saves nothing";

    // Cancel, dismiss and a click at (20, 20), which lies outside the card that starts at (320,
    // 172), all close the prompt without calling the callback.
    open();
    h.click(prompt.getCancelButton());
    open();
    prompt.dismiss(); // Escape
    open();
    h.click(prompt, juce::Point<int>(20, 20)); // the dimmed area outside the card
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(saved.size(), 1u);

    // A callback that opens the prompt again gets a working prompt.
    prompt.open("First", "", "a",
                [&](auto) { prompt.open("Second", "", "b", [&](auto name) { saved.push_back(name); }); });
    // The first submit runs a callback that reopens the prompt, so the prompt must not clear its
    // new state after that callback returns.
    prompt.submit();
    EXPECT_TRUE(prompt.isPending());
    // The second submit reaches the callback passed by the reopening open call, so "b" is
    // recorded.
    prompt.submit();
    EXPECT_EQ(saved.back(), "b");
}

TEST(SavePattern, SavesUnderTheNameAndShowsMyPatterns)
{
    EditorHarness h;
    // parsePattern's result is dereferenced, so the test relies on this text being a valid
    // pattern.
    h.processor.setSlotPattern(0, *vantrel::parsePattern("1bar|0+3:reverse:half"));
    h.editor->showSlot(0);
    juce::Button* saveButton = nullptr;
    // The Save button is found by its label among the content's direct children; if more than one
    // matched, the last one would be used.
    for (auto* c : h.editor->getContent().getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(c);
            b != nullptr && b->getButtonText() == "Save pattern")
            saveButton = b;
    ASSERT_NE(saveButton, nullptr);
    h.click(*saveButton);
    auto& prompt = h.editor->getNamePrompt();
    ASSERT_TRUE(prompt.isVisible());
    // With the library empty, the offered name is "My pattern 1".
    EXPECT_EQ(prompt.getField().getText(), "My pattern 1");
    prompt.getField().setText(" Reverser ", true);
    h.click(prompt.getSaveButton());

    // A new UserLibrary reads from storage, so this shows that the save was written out and not
    // only kept in the editor.
    vantrel::UserLibrary library;
    ASSERT_EQ(library.entries(vantrel::UserLibrary::List::patterns).size(), 1u);
    EXPECT_EQ(library.entries(vantrel::UserLibrary::List::patterns)[0].name, "Reverser");
    // After a save the editor switches to the user list and names the pattern button after the
    // saved entry.
    EXPECT_EQ(h.editor->getCategory(), "My patterns");
    EXPECT_EQ(h.editor->getPresetList().getNumItems(), 1);
    EXPECT_EQ(h.editor->getPatternButton().getButtonText(), "Reverser");

    // Saving again offers the saved name and replaces the entry.
    h.editor->askToSavePattern();
    // The viewed pattern now carries a saved name, so that name is offered instead of a numbered
    // default.
    EXPECT_EQ(prompt.getField().getText(), "Reverser");
    h.click(prompt.getSaveButton());
    // The library is read again after the second save; saving under an existing name replaces that
    // entry, so the count stays at 1.
    library.load();
    EXPECT_EQ(library.entries(vantrel::UserLibrary::List::patterns).size(), 1u);
}

// Menu IDs as used here: 30001 save, 30002 copy, 30003 paste, 30004 clear, 10000 + i loads the
// i-th listed entry, and 20000 + i deletes it.
TEST(PatternMenu, ItemsFollowTheLibraryTheClipboardAndThePattern)
{
    EditorHarness h;
    auto& e = *h.editor;
    h.processor.setSlotPattern(0, *vantrel::parsePattern("half|"));
    e.showSlot(0);
    // The argument stands for the clipboard text; this text has no prefix, so paste must stay
    // disabled.
    auto items = itemsOf(e.buildPatternMenu("1bar|0+2:repeat:1/16"));
    EXPECT_EQ(find(items, 30001)->text, juce::String::fromUTF8("Save this pattern\xe2\x80\xa6"));
    // With no saved patterns, a disabled placeholder under ID -1 takes the place of the list.
    EXPECT_EQ(find(items, -1)->text, "My patterns (none saved yet)");
    EXPECT_FALSE(find(items, -1)->enabled);
    EXPECT_TRUE(find(items, 30002)->enabled);
    EXPECT_FALSE(find(items, 30003)->enabled) << "no prefix, no paste";
    // "half|" has no blocks, so there is nothing for clear to remove.
    EXPECT_FALSE(find(items, 30004)->enabled) << "nothing to clear";

    vantrel::UserLibrary library;
    ASSERT_TRUE(library.save(vantrel::UserLibrary::List::patterns, "B", "1bar|0+2:repeat:1/32"));
    ASSERT_TRUE(library.save(vantrel::UserLibrary::List::patterns, "A", "half|"));
    // Leading spaces and a trailing newline around the prefixed text still count as pasteable.
    items = itemsOf(e.buildPatternMenu("  Vantrel pattern: 2bars|0+4:reverse:half \n"));
    EXPECT_TRUE(find(items, 30003)->enabled);
    ASSERT_NE(find(items, 10000), nullptr);
    EXPECT_EQ(find(items, 10000)->text, "A");
    // The entry whose text equals the viewed "half|" is ticked; B's text differs, so B is not.
    EXPECT_TRUE(find(items, 10000)->ticked) << "the viewed pattern";
    EXPECT_FALSE(find(items, 10001)->ticked);
    EXPECT_EQ(find(items, 20001)->text, "B");

    // Paste reads the pattern that follows the prefix and puts it in the viewed slot.
    e.patternMenuResult(30003, "  Vantrel pattern: 2bars|0+4:reverse:half \n");
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "2bars|0+4:reverse:half");
    e.patternMenuResult(30003, "2bars|0+8:reverse:half"); // without the prefix: nothing
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "2bars|0+4:reverse:half");
    // Clear removes the blocks but keeps the pattern's length, so "2bars|0+4:..." becomes
    // "2bars|".
    e.patternMenuResult(30004, {});
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "2bars|") << "clear keeps the length";
    // 10001 loads the second listed entry, B, into slot 0.
    e.patternMenuResult(10001, {});
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|0+2:repeat:1/32");
    // 20000 deletes the first listed entry, A, which leaves only B once the library is read again.
    e.patternMenuResult(20000, {});
    library.load();
    ASSERT_EQ(library.entries(vantrel::UserLibrary::List::patterns).size(), 1u);
    EXPECT_EQ(library.entries(vantrel::UserLibrary::List::patterns)[0].name, "B");
}

TEST(LengthMenu, TicksTheNamedLengthAndSetsOne)
{
    EditorHarness h;
    auto& e = *h.editor;
    h.processor.setSlotPattern(0, *vantrel::parsePattern("2bars|0+4:reverse:half"));
    e.showSlot(0);
    // The four named lengths have IDs 1 to 4; only the third, "2 bars", is ticked, because it
    // matches the pattern's 2bars.
    const auto items = itemsOf(e.buildLengthMenu());
    ASSERT_EQ(items.size(), 4u);
    const char* texts[]{"1/2 bar (1/32 steps)", "1 bar (1/16 steps)", "2 bars (1/8 steps)",
                        "4 bars (1/8 steps)"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(items[static_cast<size_t>(i)].id, i + 1);
        EXPECT_EQ(items[static_cast<size_t>(i)].text, texts[i]);
        EXPECT_EQ(items[static_cast<size_t>(i)].ticked, i == 2);
    }

    auto free = h.processor.slotPattern(0);
    // Once a free length is set, none of the named lengths matches it, so no item may be ticked.
    free.freeLength = 12; // 3 beats
    h.processor.setSlotPattern(0, free);
    for (const auto& item : itemsOf(e.buildLengthMenu()))
        EXPECT_FALSE(item.ticked) << "a free length ticks nothing";
    // ID 2 is "1 bar": it sets length 1 and clears freeLength, and the block at 0+4 stays where it
    // is.
    e.lengthMenuResult(2);
    const auto after = h.processor.slotPattern(0);
    EXPECT_EQ(after.length, 1);
    EXPECT_EQ(after.freeLength, 0);
    EXPECT_EQ(vantrel::serialisePattern(after), "1bar|0+4:reverse:half") << "the blocks keep their ticks";
    // A result of 0, a dismissed menu, leaves the pattern as it was.
    e.lengthMenuResult(0);
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|0+4:reverse:half");
}

TEST(VariantMenu, ListsTheShownModesGroupsAndPicksForThatModeOnly)
{
    EditorHarness h;
    auto& e = *h.editor;
    e.getToolRow().pickTool(vantrel::modeMute);
    juce::StringArray headings;
    const auto menu = e.getToolRow().buildVariantMenu();
    // This iterator is not recursive, so only the top-level section headings are collected.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().isSectionHeader)
            headings.add(it.getItem().text);
    EXPECT_EQ(headings.joinIntoString("|"), "Level|Fades|Pumps|Gates|Trance & house|Saws & tremolos");
    const auto items = itemsOf(e.getToolRow().buildVariantMenu());
    // Every variant of the mode appears once as an item, and the headings add no items.
    EXPECT_EQ(static_cast<int>(items.size()), vantrel::catalog::variantCount(vantrel::modeMute));
    // Item IDs are variant index plus one, so the tool's variant 0 shows as ID 1.
    EXPECT_TRUE(find(items, 1)->ticked) << "the tool's variant";

    // ID 29 stores variant 28, and the last variant button then takes that variant's name.
    e.getToolRow().variantMenuResult(29, vantrel::modeMute); // "Tremolo fast"
    EXPECT_EQ(e.getToolRow().getToolState().variants[vantrel::modeMute], 28);
    EXPECT_EQ(e.getToolRow().getVariantButtons().back()->getButtonText(), "Tremolo fast");
    e.getToolRow().pickTool(vantrel::modeRepeat);
    // The result is applied to the mode the menu was built for; if ID 3 were applied to Repeat its
    // variant would become 2, but it stays 4.
    e.getToolRow().variantMenuResult(3, vantrel::modeMute); // the menu was built for another mode
    EXPECT_EQ(e.getToolRow().getToolState().variants[vantrel::modeRepeat], 4);
}

TEST(CategoryMenu, CountsOwnPatternsAndSwitchesTheList)
{
    EditorHarness h;
    auto& e = *h.editor;
    auto items = itemsOf(e.buildCategoryMenu());
    EXPECT_EQ(items.front().text, "My patterns") << "no count without saved patterns";
    // One item per factory category, plus the user list in front of them.
    EXPECT_EQ(static_cast<int>(items.size()), 1 + static_cast<int>(vantrel::factoryCategories().size()));
    // The ticked item is the category the editor currently shows.
    const auto current = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.ticked; });
    ASSERT_NE(current, items.end());
    EXPECT_EQ(current->text, e.getCategory());

    vantrel::UserLibrary library;
    ASSERT_TRUE(library.save(vantrel::UserLibrary::List::patterns, "Mine", "1bar|0+2:repeat:1/32"));
    items = itemsOf(e.buildCategoryMenu());
    EXPECT_EQ(items.front().text, "My patterns (1)");
    // ID 1 is the user list and ID 3 is factoryCategories()[1], so factory category i has ID i +
    // 2.
    e.categoryMenuResult(1);
    EXPECT_EQ(e.getCategory(), "My patterns");
    EXPECT_EQ(e.getPresetList().getNumItems(), 1);
    e.categoryMenuResult(3);
    EXPECT_EQ(e.getCategory(), juce::String(std::string(vantrel::factoryCategories()[1])));
    EXPECT_EQ(e.getCategoryButton().getButtonText(), e.getCategory());
}

TEST(SavePattern, ASecondInstanceSeesTheSavedPatternOnItsNextReadAndKeepsIt)
{
    EditorHarness first;
    EditorHarness second; // another plug-in instance: its own processor and editor
    second.editor->setCategory("My patterns");
    // The second editor starts with an empty user list, so any entry that appears later came from
    // the first instance's save.
    ASSERT_EQ(second.editor->getPresetList().getNumItems(), 0);

    first.processor.setSlotPattern(0, *vantrel::parsePattern("1bar|0+3:reverse:half"));
    first.editor->showSlot(0);
    first.editor->askToSavePattern();
    first.editor->getNamePrompt().getField().setText("Shared", true);
    first.click(first.editor->getNamePrompt().getSaveButton());

    // The second editor reads the library again when a menu opens or the list is set.
    auto items = itemsOf(second.editor->buildPatternMenu({}));
    // Building a menu reads the library again, so the second instance sees the first instance's
    // save without a restart.
    ASSERT_NE(find(items, 10000), nullptr);
    EXPECT_EQ(find(items, 10000)->text, "Shared");
    EXPECT_EQ(itemsOf(second.editor->buildCategoryMenu()).front().text, "My patterns (1)");
    // Loading an entry from the menu sets the slot, switches to the user list and names the
    // pattern button after the entry.
    second.editor->patternMenuResult(10000, {});
    EXPECT_EQ(vantrel::serialisePattern(second.processor.slotPattern(0)), "1bar|0+3:reverse:half");
    EXPECT_EQ(second.editor->getCategory(), "My patterns");
    EXPECT_EQ(second.editor->getPatternButton().getButtonText(), "Shared");
    second.editor->categoryMenuResult(1); // "My patterns" chosen again lists it
    ASSERT_EQ(second.editor->getPresetList().getNumItems(), 1);
    EXPECT_EQ(second.editor->getPresetList().getItems()[0].name, "Shared");

    // Its own save adds to what the first saved rather than writing over it.
    second.processor.setSlotPattern(0, *vantrel::parsePattern("half|0+2:repeat:1/16"));
    second.editor->askToSavePattern();
    // With one pattern stored, the offered default is "My pattern 2".
    EXPECT_EQ(second.editor->getNamePrompt().getField().getText(), "My pattern 2");
    second.click(second.editor->getNamePrompt().getSaveButton());
    // setCategory reads the library again, so the first editor sees the second instance's entry.
    first.editor->setCategory("My patterns");
    juce::StringArray names;
    for (const auto& item : first.editor->getPresetList().getItems())
        names.add(item.name);
    // Sorting makes the joined string independent of the order in which the library stores its
    // entries.
    names.sort(false);
    EXPECT_EQ(names.joinIntoString("|"), "My pattern 2|Shared");
}

TEST(PatternMenu, CopyPutsThePrefixedTextOnTheClipboardAndPastesBack)
{
    EditorHarness h;
    auto& e = *h.editor;
    h.processor.setSlotPattern(0, *vantrel::parsePattern("1bar|0+3:reverse:half"));
    e.showSlot(0);
    // The clipboard first holds other text, so the check below proves the copy wrote to it.
    juce::SystemClipboard::copyTextToClipboard("something else");
    e.patternMenuResult(30002, {});
    const auto copied = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_EQ(copied, "Vantrel pattern: 1bar|0+3:reverse:half");
    // The copied text carries the prefix, so the menu built from it enables paste.
    EXPECT_TRUE(find(itemsOf(e.buildPatternMenu(copied)), 30003)->enabled);

    e.patternMenuResult(30004, {});
    ASSERT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|");
    e.patternMenuResult(30003, copied);
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|0+3:reverse:half");
    // A prefixed text that does not parse is ignored, and the slot keeps its pattern.
    e.patternMenuResult(30003, "Vantrel pattern: not a pattern"); // prefixed but invalid: nothing
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|0+3:reverse:half");
}
