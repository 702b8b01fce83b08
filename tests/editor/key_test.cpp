// The editor's keys, pressed as the window delivers them: to the focused component
// (the grid after a click in it) and up through its parents to the editor. Keys the
// editor does not use at the moment are left for the host.
#include "editor_harness.h"
#include "grid_events.h"

#include "ui/model/PatternText.h"

using vantrel::test::EditorHarness;
using vantrel::test::gesture;
using vantrel::test::hover;
using vantrel::test::kFilter;
using vantrel::test::kUpper;
using vantrel::test::release;
using vantrel::test::stepX;
using Selection = vantrel::PatternGrid::Selection;

namespace
{

const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
const auto ctrlShift =
    juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);

juce::KeyPress key(int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress(code, mods, 0);
}

/**
 * The editor on slot 1 holding `text`, in a window, its grid focused by a click in the
 * beat labels and, when `selectStep` is not -1, a click on that step of the time band.
 */
struct Keys
{
    EditorHarness h;
    vantrel::PatternGrid& grid = h.editor->getGrid();

    explicit Keys(const char* text, int selectStep = -1)
    {
        h.processor.setSlotPattern(0, *vantrel::parsePattern(text));
        h.editor->showSlot(0);
        h.showInWindow();
        gesture(grid, {{stepX(0), 10.0f}});
        if (selectStep >= 0)
            gesture(grid, {{stepX(selectStep), kUpper}});
    }

    std::string slot() const { return vantrel::serialisePattern(h.processor.slotPattern(0)); }
};

} // namespace

TEST(EditorKeys, AClickInTheGridGivesItTheKeyboard)
{
    Keys k("1bar|0+2:repeat:1/16");
    EXPECT_TRUE(k.grid.hasKeyboardFocus(false));
    EXPECT_EQ(k.slot(), "1bar|0+2:repeat:1/16") << "a click in the beat labels changes nothing";
}

TEST(EditorKeys, UndoAndRedo)
{
    Keys k("1bar|");
    gesture(k.grid, {{stepX(2), kUpper}, {stepX(3), kUpper}});
    ASSERT_EQ(k.slot(), "1bar|2+2:repeat:1/16");

    EXPECT_TRUE(k.h.press(key('z', ctrl)));
    EXPECT_EQ(k.slot(), "1bar|");
    EXPECT_TRUE(k.h.press(key('z', ctrlShift)));
    EXPECT_EQ(k.slot(), "1bar|2+2:repeat:1/16");
    EXPECT_TRUE(k.h.press(key('z', ctrl)));
    EXPECT_TRUE(k.h.press(key('y', ctrl)));
    EXPECT_EQ(k.slot(), "1bar|2+2:repeat:1/16");
}

TEST(EditorKeys, DeleteAndBackspaceEraseTheSelectionOnly)
{
    for (int code : {juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey})
    {
        Keys k("1bar|0+2:repeat:1/16,4+2:reverse:normal,0+2:filter:lp", 0);
        EXPECT_TRUE(k.h.press(key(code)));
        EXPECT_EQ(k.slot(), "1bar|0+2:filter:lp,4+2:reverse:normal");
        EXPECT_TRUE(k.grid.getSelection().empty());
        EXPECT_FALSE(k.h.press(key(code))) << "with nothing selected the host gets the key";
    }
}

TEST(EditorKeys, CopyCutPasteAndDuplicateTheSelectionAsASnippet)
{
    struct Case
    {
        const char* name;
        const char* before;
        int selectStep;        // a click on this step of the time band selects the block there
        std::vector<int> keys; // 'c', 'x', 'v', 'd' with Ctrl
        int pointerStep;       // the step under the pointer when pasting, -1 when it is away
        const char* after;
        Selection selection;
    };
    const Case cases[]{
        {"copy, then paste at the step under the pointer",
         "1bar|0+2:repeat:1/16",
         0,
         {'c', 'v'},
         8,
         "1bar|0+2:repeat:1/16,8+2:repeat:1/16",
         {96, 120, 1}},
        {"paste with the pointer away lands after the selection",
         "1bar|0+2:repeat:1/16",
         0,
         {'c', 'v'},
         -1,
         "1bar|0+2:repeat:1/16,2+2:repeat:1/16",
         {24, 48, 1}},
        {"cut, then paste with nothing selected lands at the start",
         "1bar|4+2:repeat:1/16",
         4,
         {'x', 'v'},
         -1,
         "1bar|0+2:repeat:1/16",
         {0, 24, 1}},
        {"duplicate goes right after the selection",
         "1bar|0+3:half:tape,0+3:filter:lp",
         0,
         {'d'},
         8,
         "1bar|0+3:half:tape,0+3:filter:lp,3+3:half:tape",
         {36, 72, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Keys k(c.before, c.selectStep);
        if (c.pointerStep >= 0)
            hover(k.grid, {stepX(c.pointerStep), kFilter});
        else
            hover(k.grid, {-5.0f, kUpper}, true);
        for (int code : c.keys)
        {
            EXPECT_TRUE(k.h.press(key(code, ctrl))) << static_cast<char>(code);
            if (code == 'x')
            {
                EXPECT_EQ(k.slot(), "1bar|");
            }
        }
        EXPECT_EQ(k.slot(), c.after);
        EXPECT_EQ(k.grid.getSelection(), c.selection)
            << k.grid.getSelection().start << ":" << k.grid.getSelection().end << ":"
            << k.grid.getSelection().laneBits;
    }

    // The clipboard holds the model's snippet text, as the web page's copy makes it.
    Keys k("1bar|0+2:repeat:1/16", 0);
    ASSERT_TRUE(k.h.press(key('c', ctrl)));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "2|0+2:repeat:1/16");
    juce::SystemClipboard::copyTextToClipboard("some text of another program");
    EXPECT_FALSE(k.h.press(key('v', ctrl))) << "a clipboard without a snippet leaves Ctrl+V to the host";
    EXPECT_EQ(k.slot(), "1bar|0+2:repeat:1/16");
}

TEST(EditorKeys, EscapeDropsADragThenClearsTheSelection)
{
    Keys k("1bar|0+2:repeat:1/16", 0);
    gesture(k.grid, {{stepX(1), kUpper}, {stepX(6), kUpper}}, {}, false, false); // still held
    ASSERT_NE(vantrel::serialisePattern(k.grid.shownPattern()), k.slot());
    EXPECT_TRUE(k.h.press(key(juce::KeyPress::escapeKey)));
    EXPECT_EQ(vantrel::serialisePattern(k.grid.shownPattern()), "1bar|0+2:repeat:1/16");
    release(k.grid, {stepX(1), kUpper}, {stepX(6), kUpper});
    EXPECT_EQ(k.slot(), "1bar|0+2:repeat:1/16") << "the release after Escape stores nothing";

    gesture(k.grid, {{stepX(1), kUpper}});
    ASSERT_FALSE(k.grid.getSelection().empty());
    EXPECT_TRUE(k.h.press(key(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(k.grid.getSelection().empty());
    EXPECT_FALSE(k.h.press(key(juce::KeyPress::escapeKey))) << "nothing left to drop: the host's key";
}

TEST(EditorKeys, KeysTheEditorDoesNotUseReachTheHost)
{
    Keys k("1bar|0+2:repeat:1/16", 0);
    for (const auto& unused : {key(juce::KeyPress::spaceKey), key('a'), key('s', ctrl), key('z'),
                               key(juce::KeyPress::F5Key), key('c', ctrl)})
    {
        if (unused == key('c', ctrl))
            k.grid.clearSelection(); // copying nothing is no use either
        EXPECT_FALSE(k.h.press(unused)) << unused.getTextDescription();
    }
    EXPECT_EQ(k.slot(), "1bar|0+2:repeat:1/16");
}
