// The pattern button's menu (save, load and delete own patterns, copy, paste, clear)
// and the save flow through the name prompt.
#include "editor/native/ZovuvozEditor.h"

#include "storage/UserLibrary.h"
#include "ui/model/Clipboard.h"
#include "ui/model/PatternText.h"

namespace vantrel
{
namespace
{

// Load and delete ids are base plus index in userPatterns, and the fixed actions sit above 30000.
// The two ranges stay apart while the list holds fewer than 10000 entries.
constexpr int kLoadBase = 10000;
constexpr int kDeleteBase = 20000;
constexpr int kSave = 30001;
constexpr int kCopy = 30002;
constexpr int kPaste = 30003;
constexpr int kClear = 30004;

// The serialised text is both what gets saved and what offeredPatternName bases its suggested name
// on.
juce::String canonicalText(const Pattern& pattern)
{
    return juce::String(serialisePattern(pattern));
}

} // namespace

void ZovuvozEditor::askToSavePattern()
{
    const UserLibrary library;
    // The text is captured when the prompt opens, so the callback saves the pattern as it was
    // then, not as it is at confirmation.
    const auto text = canonicalText(processor.slotPattern(viewedSlot));
    namePrompt.open(
        "Save pattern",
        "It shows under My patterns in the pattern menu, in every project. Saving over a name replaces it.",
        library.offeredPatternName(text),
        [this, text](const juce::String& name)
        {
            UserLibrary target;
            // A successful save switches the list to My patterns. The reload runs either way, so
            // the menu matches the library.
            if (target.save(UserLibrary::List::patterns, name, text))
                setCategory(UserLibrary::kMyPatterns);
            reloadUserPatterns();
            refreshHeader();
            repaint();
        });
}

juce::PopupMenu ZovuvozEditor::buildPatternMenu(const juce::String& clipboard)
{
    // Reloads first, so the indices behind the load and delete ids match userPatterns when
    // patternMenuResult reads them.
    reloadUserPatterns();
    const auto viewed = processor.slotPattern(viewedSlot);
    juce::PopupMenu menu;
    menu.addItem(kSave, juce::String::fromUTF8("Save this pattern\xe2\x80\xa6"));
    if (userPatterns.empty())
    {
        menu.addItem(-1, "My patterns (none saved yet)", false);
    }
    else
    {
        juce::PopupMenu load, remove;
        for (size_t i = 0; i < userPatterns.size(); ++i)
        {
            // Ticks the saved entry equal to the viewed pattern.
            load.addItem(kLoadBase + static_cast<int>(i), userPatterns[i].first, true,
                         userPatterns[i].second == viewed);
            remove.addItem(kDeleteBase + static_cast<int>(i), userPatterns[i].first);
        }
        menu.addSubMenu("My patterns", load);
        menu.addSeparator();
        menu.addSubMenu("Delete a saved pattern", remove);
    }
    menu.addSeparator();
    menu.addItem(kCopy, "Copy pattern");
    menu.addItem(kPaste, "Paste pattern",
                 clipboard.trim().startsWith(juce::String(std::string(kClipboardPrefix))));
    menu.addItem(kClear, "Clear pattern", viewed.blockCount > 0);
    return menu;
}

void ZovuvozEditor::showPatternMenu()
{
    const auto clipboard = juce::SystemClipboard::getTextFromClipboard();
    showMenu(buildPatternMenu(clipboard), juce::PopupMenu::Options().withTargetComponent(&patternButton),
             [this, clipboard](int result) { patternMenuResult(result, clipboard); });
}

void ZovuvozEditor::patternMenuResult(int result, const juce::String& clipboard)
{
    // A result of 0 means the menu was dismissed without a choice.
    if (result == 0)
        return;
    std::optional<Pattern> next;
    const auto count = static_cast<int>(userPatterns.size());
    // Ids are range-checked against the current list, so an id beyond it falls through and does
    // nothing.
    if (result >= kLoadBase && result < kLoadBase + count)
    {
        next = userPatterns[static_cast<size_t>(result - kLoadBase)].second;
    }
    else if (result >= kDeleteBase && result < kDeleteBase + count)
    {
        UserLibrary library;
        library.remove(UserLibrary::List::patterns,
                       userPatterns[static_cast<size_t>(result - kDeleteBase)].first);
        // Deleting leaves the viewed pattern alone; the My patterns list is refreshed below.
        reloadUserPatterns();
    }
    else if (result == kSave)
    {
        askToSavePattern();
        return;
    }
    else if (result == kCopy)
    {
        juce::SystemClipboard::copyTextToClipboard(clipboardText(processor.slotPattern(viewedSlot)));
    }
    else if (result == kPaste)
    {
        // When pasteText yields no text, next stays empty and nothing is stored.
        if (const auto text = pasteText(clipboard.toStdString()))
            next = parsePattern(*text);
    }
    else if (result == kClear)
    {
        // Clearing keeps the pattern's other fields and removes only its blocks and layers.
        auto cleared = processor.slotPattern(viewedSlot);
        cleared.blockCount = 0;
        cleared.blocks = {};
        cleared.layers.clear();
        next = cleared;
    }

    if (next)
    {
        // The pattern is stored first so that followCategory, which marks the current entry, sees
        // it.
        storeViewed(*next);
        followCategory(*next);
    }
    else if (category == UserLibrary::kMyPatterns)
    {
        // After a delete or copy, the My patterns list is rebuilt so a removed entry disappears.
        setCategory(UserLibrary::kMyPatterns);
    }
    refreshHeader();
    repaint();
}

} // namespace vantrel
