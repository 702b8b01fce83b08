// The editor's keys: undo and redo, deleting, copying, cutting, pasting and
// duplicating the selected blocks, and Escape. Keys reach here from the grid (which
// takes the keyboard focus on a click) and from any other focused control. A key the
// editor has no use for at the moment returns false, so the host's shortcuts work.
#include "editor/native/ZovuvozEditor.h"

#include "ui/model/EditOperations.h"
#include "ui/model/PatternText.h"
#include "ui/model/Snippet.h"

namespace vantrel
{
namespace
{

/** The key with Ctrl (Cmd on a Mac) and, when asked, Shift, and nothing else. */
bool command(const juce::KeyPress& key, int code, bool shift = false)
{
    int mods = juce::ModifierKeys::commandModifier;
    if (shift)
        mods |= juce::ModifierKeys::shiftModifier;
    return key == juce::KeyPress(code, juce::ModifierKeys(mods), 0);
}

bool plain(const juce::KeyPress& key, int code)
{
    return key.getKeyCode() == code && !key.getModifiers().isAnyModifierKeyDown();
}

} // namespace

bool ZovuvozEditor::keyPressed(const juce::KeyPress& key)
{
    if (plain(key, juce::KeyPress::escapeKey))
    {
        if (grid.cancelGesture())
            return true;
        if (settingsPanel.isVisible())
        {
            settingsPanel.setVisible(false);
            return true;
        }
        return grid.clearSelection();
    }

    const bool undoKey = command(key, 'z');
    const bool redoKey = command(key, 'z', true) || command(key, 'y');
    if (undoKey || redoKey)
    {
        // During a drag the keys do nothing: the drag's commit would land on the undone pattern.
        if (!grid.isGestureRunning())
            undoKey ? processor.undo() : processor.redo();
        return true;
    }

    if (grid.isGestureRunning())
        return false;
    if (plain(key, juce::KeyPress::deleteKey) || plain(key, juce::KeyPress::backspaceKey))
    {
        if (!grid.hasSelection())
            return false;
        deleteSelectedBlocks();
        return true;
    }
    if (command(key, 'c') || command(key, 'x'))
    {
        const auto snippet = selectedSnippet();
        if (snippet.isEmpty())
            return false;
        juce::SystemClipboard::copyTextToClipboard(snippet);
        if (command(key, 'x'))
            deleteSelectedBlocks();
        return true;
    }
    if (command(key, 'v'))
        return pasteSnippet(juce::SystemClipboard::getTextFromClipboard().trim(), true);
    if (command(key, 'd'))
        return pasteSnippet(selectedSnippet(), false);
    return false;
}

juce::String ZovuvozEditor::selectedSnippet() const
{
    if (!grid.hasSelection())
        return {};
    const auto& s = grid.getSelection();
    return juce::String(lift(serialisePattern(grid.shownPattern()), s.start, s.end, s.laneBits));
}

bool ZovuvozEditor::pasteSnippet(const juce::String& snippetText, bool atPointer)
{
    const auto text = snippetText.toStdString();
    const auto snippet = parseSnippet(text);
    if (!snippet)
        return false;
    // At the step under the pointer, else right after the selection when it fits there,
    // else at the start.
    const auto& selection = grid.getSelection();
    int at = 0;
    if (atPointer && grid.hoverStep() >= 0)
        at = grid.hoverStep() * kTicksPerStep;
    else if (!selection.empty() && selection.end + snippet->span <= kTicks)
        at = selection.end;
    const int lanes =
        selection.empty() ? (1 << laneTime) | (1 << laneVolume) | (1 << laneFilter) : selection.laneBits;
    if (auto changed = parsePattern(stamp(serialisePattern(processor.slotPattern(viewedSlot)), text, at)))
        storeViewed(*changed);
    grid.selectRange(at, at + snippet->span, lanes);
    grid.repaint();
    return true;
}

} // namespace vantrel
