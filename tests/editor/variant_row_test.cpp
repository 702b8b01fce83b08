// The variant row: which variants show, where the picked one goes, More and Delete,
// the row's layout and the rule that unchanged texts keep their buttons.
#include "editor_harness.h"

#include "ui/model/Catalog.h"
#include "ui/model/PatternText.h"

using vantrel::test::EditorHarness;

namespace
{

// Reads the variant buttons' texts in row order, so a test can compare a whole row with catalog
// labels or add up their widths for the layout check.
std::vector<juce::String> texts(vantrel::ZovuvozEditor& e)
{
    std::vector<juce::String> out;
    for (const auto& b : e.getToolRow().getVariantButtons())
        out.push_back(b->getButtonText());
    return out;
}

// Converts the catalog label through std::string so that it compares equal to a button's
// juce::String text.
juce::String label(int mode, int k)
{
    return juce::String(std::string(vantrel::catalog::variantLabel(mode, k)));
}

// Measures text in the 13-point bold theme font; the expected button bounds below are built from
// this width.
int measured(const juce::String& text)
{
    return vantrel::ZovuvozTheme::textWidth(vantrel::ZovuvozTheme::font(13.0f, true), text);
}

/** Stores a pattern text in slot 1 and shows it. */
void showPattern(EditorHarness& h, const char* text)
{
    // Slot 1 is index 0. The pattern is stored first and then shown, so the editor displays the
    // newly stored blocks.
    h.processor.setSlotPattern(0, *vantrel::parsePattern(text));
    h.editor->showSlot(0);
}

} // namespace

TEST(VariantRow, AToolWithFewVariantsShowsThemAllWithoutMore)
{
    EditorHarness h;
    h.click(h.editor->getToolRow().getToolButton(2)); // Reverse
    EXPECT_EQ(h.editor->getToolRow().getToolState().mode, vantrel::modeReverse);
    EXPECT_EQ(texts(*h.editor), (std::vector<juce::String>{"Full speed", "Half speed", "Double speed"}));
    EXPECT_FALSE(h.editor->getToolRow().getMoreButton().isVisible());
    EXPECT_FALSE(h.editor->getToolRow().getDeleteButton().isVisible());
    EXPECT_TRUE(
        h.editor->getToolRow().getVariantButtons()[0]->getToggleState()); // the default variant is picked
    EXPECT_EQ(h.editor->getToolRow().captionText(), "New reverse: speed");

    // Layout: from x = 23, each button its text plus the padding, 2 pixels apart.
    int x = 23;
    int sum = 0;
    for (const auto& t : texts(*h.editor))
        sum += measured(t);
    // The spare width is shared over the three buttons, with at most 24 pixels each. For example,
    // a 70-pixel text then gets a 94-pixel button, and the next button starts at 23 + 94 + 2 =
    // 119.
    const int padding = std::min((1000 - sum - 6 - 4) / 3, 24);
    for (const auto& b : h.editor->getToolRow().getVariantButtons())
    {
        // A very short text still gets a 44-pixel button, and a long one stops at 120, whatever
        // the padding.
        const int w = std::clamp(measured(b->getButtonText()) + padding, 44, 120);
        EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(x, 493, w, 26)) << b->getButtonText();
        x += w + 2;
    }
}

TEST(VariantRow, ASelectedVolumeBlockShowsItsLateVariantLastBeforeMore)
{
    EditorHarness h;
    const int mute = vantrel::modeMute;
    const int late = vantrel::catalog::variantIndex(mute, "trem16");
    // An index above 20 puts trem16 beyond the variants that fit, so its button can only appear
    // because it is the selection's variant, placed after the fitting prefix.
    ASSERT_GT(late, 20);
    showPattern(h, "1bar|0+4:repeat:1/16,8+4:mute:trem16");
    // A bar has 192 ticks, so each step is 12 ticks. The 8+4 mute block spans ticks 96 to 144, and
    // lane 2 is the volume lane holding it.
    h.editor->getGrid().selectRange(96, 144, 2);

    const auto shown = texts(*h.editor);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.back(), label(mute, late));
    // Every button but the last shows the mode's variants from index 0 onward, with no gaps.
    for (size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_EQ(shown[i], label(mute, static_cast<int>(i))) << "the ones that fit, in table order";
    EXPECT_LT(static_cast<int>(shown.size()), vantrel::catalog::variantCount(mute));
    EXPECT_TRUE(h.editor->getToolRow().getVariantButtons().back()->getToggleState());
    EXPECT_TRUE(h.editor->getToolRow().getMoreButton().isVisible());
    EXPECT_GT(h.editor->getToolRow().getMoreButton().getX(),
              h.editor->getToolRow().getVariantButtons().back()->getRight());
    EXPECT_EQ(h.editor->getToolRow().getToolState().mode, mute) << "the selection picks its mode's tool";
    EXPECT_TRUE(h.editor->getToolRow().getToolButton(6).getToggleState());
    EXPECT_EQ(h.editor->getToolRow().captionText(), "Selected volume: shape");

    // Delete shows with the selection, at the row's right end.
    auto& del = h.editor->getToolRow().getDeleteButton();
    ASSERT_TRUE(del.isVisible());
    // Delete is sized as its text plus 22 pixels and right-aligned at 1020. The More button must
    // end at least 4 pixels before it.
    const int w = measured("Delete") + 22;
    EXPECT_EQ(del.getBounds(), juce::Rectangle<int>(1020 - w, 493, w, 26));
    EXPECT_LE(h.editor->getToolRow().getMoreButton().getRight(), del.getX() - 4);

    // Everything the row shows fits within the content's width.
    EXPECT_LE(h.editor->getToolRow().getMoreButton().getRight(), 1020);
}

TEST(VariantRow, PickingAVariantChangesTheSelectedBlocksAsOneUndoStep)
{
    EditorHarness h;
    showPattern(h, "1bar|0+4:repeat:1/16,4+4:repeat:1/8");
    // Ticks 0 to 96 in lane 1 cover both repeat blocks (steps 0 to 8), so the caption counts two
    // selected.
    h.editor->getGrid().selectRange(0, 96, 1);
    ASSERT_EQ(h.editor->getGrid().selectedBlocks().size(), 2u);
    EXPECT_EQ(h.editor->getToolRow().captionText(), "2 selected, repeat: slice");

    auto& quarter = *h.editor->getToolRow().getVariantButtons()[1]; // "1/4"
    ASSERT_EQ(quarter.getButtonText(), "1/4");
    h.click(quarter);
    const auto after = h.processor.slotPattern(0);
    // One click rewrites the variant of every selected block and also makes 1/4 the Repeat tool's
    // remembered variant.
    EXPECT_EQ(vantrel::serialisePattern(after), "1bar|0+4:repeat:1/4,4+4:repeat:1/4");
    EXPECT_EQ(h.editor->getToolRow().getToolState().variants[vantrel::modeRepeat], 1);
    EXPECT_TRUE(h.editor->getToolRow().getVariantButtons()[1]->getToggleState());

    // A single undo restores both blocks, which shows the two rewrites were recorded as one step.
    h.processor.undo();
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|0+4:repeat:1/16,4+4:repeat:1/8");
}

TEST(VariantRow, DeleteErasesTheSelectedBlocksInTheirOwnLanes)
{
    EditorHarness h;
    showPattern(h, "1bar|0+8:repeat:1/16,4+4:mute:silent,8+4:reverse:normal");
    // The 0+8 repeat block overlaps the same ticks but sits in the time lane, so lane 2 picks up
    // only the mute block and the repeat block survives.
    h.editor->getGrid().selectRange(0, 96, 2); // the volume block only
    ASSERT_TRUE(h.editor->getToolRow().getDeleteButton().isVisible());
    h.click(h.editor->getToolRow().getDeleteButton());
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)),
              "1bar|0+8:repeat:1/16,8+4:reverse:normal");
    // Deleting ends the selection, and Delete hides along with it.
    EXPECT_FALSE(h.editor->getGrid().hasSelection());
    EXPECT_FALSE(h.editor->getToolRow().getDeleteButton().isVisible());
}

TEST(VariantRow, ButtonsAreRebuiltOnlyWhenTheirTextsChange)
{
    EditorHarness h;
    // The raw pointer is only compared against later buttons, never dereferenced, so it may dangle
    // once the row is rebuilt.
    auto first = h.editor->getToolRow().getVariantButtons().front().get();
    h.editor->getToolRow().refreshVariants();
    h.click(h.editor->getToolRow().getToolButton(0)); // Repeat again: same texts
    EXPECT_EQ(h.editor->getToolRow().getVariantButtons().front().get(), first);
    // Picking another variant only moves the toggle state: button 2 turns on, the others stay off,
    // and the buttons themselves are kept.
    h.click(*h.editor->getToolRow().getVariantButtons()[2]); // another picked variant, same texts
    EXPECT_EQ(h.editor->getToolRow().getVariantButtons().front().get(), first);
    EXPECT_TRUE(h.editor->getToolRow().getVariantButtons()[2]->getToggleState());
    EXPECT_FALSE(h.editor->getToolRow().getVariantButtons()[4]->getToggleState());

    // The Speed tool lists modeHalf's labels, which differ from Repeat's, so new buttons replace
    // the old ones.
    h.click(h.editor->getToolRow().getToolButton(1)); // Speed: other texts
    EXPECT_EQ(texts(*h.editor).front(), label(vantrel::modeHalf, 0));
    EXPECT_NE(h.editor->getToolRow().getVariantButtons().front().get(), first);
}

TEST(VariantRow, EraseToolShowsNoVariantsAndItsOwnCaption)
{
    EditorHarness h;
    h.click(h.editor->getToolRow().getToolButton(8));
    // Erase maps to modeNormal, which offers no variants and therefore shows no More button.
    EXPECT_EQ(h.editor->getToolRow().getToolState().mode, vantrel::modeNormal);
    EXPECT_TRUE(h.editor->getToolRow().getVariantButtons().empty());
    EXPECT_FALSE(h.editor->getToolRow().getMoreButton().isVisible());
    EXPECT_EQ(h.editor->getToolRow().captionText(), "Erase: drag across steps to clear them");
}

TEST(VariantRow, TheFilterToolListsTheFilterVariantsAndDrawsWithThePickedOne)
{
    EditorHarness h;
    h.click(h.editor->getToolRow().getToolButton(7));
    EXPECT_EQ(h.editor->getToolRow().getToolState().mode, vantrel::modeFilter);
    const auto& buttons = h.editor->getToolRow().getVariantButtons();
    ASSERT_GE(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->getButtonText(), "Low-pass sweep down");
    EXPECT_TRUE(buttons[0]->getToggleState());
    EXPECT_TRUE(h.editor->getToolRow().getMoreButton().isVisible()) << "more filter variants than fit";
    EXPECT_EQ(h.editor->getToolRow().captionText(), "New filter: filter");

    // The bar is emptied before drawing, so the block serialised afterwards can only be the newly
    // drawn one.
    h.processor.setSlotPattern(0, *vantrel::parsePattern("1bar|"));
    h.editor->showSlot(0);
    h.click(*h.editor->getToolRow().getVariantButtons()[1]); // Low-pass sweep up
    // A press in the time band with the Filter tool draws a filter block, in the filter lane.
    h.click(h.editor->getGrid(), juce::Point<int>(static_cast<int>(740.0f / 16 * 2.5f), 70));
    EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), "1bar|2+1:filter:lpup");
}

TEST(VariantRow, ToolTooltipsAreTheCatalogsHelp)
{
    EditorHarness h;
    const auto& tools = vantrel::ToolRow::tools();
    for (size_t i = 0; i < tools.size(); ++i)
    {
        // Each tooltip is the tool's text, a colon, then the mode's help text with only its first
        // letter lowercased.
        const juce::String help(std::string(vantrel::catalog::mode(tools[i].mode).help));
        EXPECT_EQ(h.editor->getToolRow().getToolButton(static_cast<int>(i)).getTooltip(),
                  juce::String(tools[i].text) + ": " + help.substring(0, 1).toLowerCase() +
                      help.substring(1));
    }
    // Pins one concrete result for tool 0, so a change to the catalog's Repeat help text shows up
    // here as well.
    EXPECT_EQ(h.editor->getToolRow().getToolButton(0).getTooltip(),
              "Repeat: plays the start of the block, then replays it as a stutter.");
}
