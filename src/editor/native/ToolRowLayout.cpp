// Where the tools row's buttons lie, and the variant row: which of the shown mode's
// variants get a button, and the More button for the rest. The picked variant always
// shows, last when it comes late.
#include "editor/native/ToolRow.h"

#include "editor/native/ZovuvozTheme.h"
#include "ui/model/Catalog.h"

#include <algorithm>

namespace vantrel
{
namespace
{

using ZovuvozTheme::buttonTextWidth;

/** The width a button of this text is expected to take. */
int estimated(const juce::String& text)
{
    // For example, a text 10 wide estimates 44, one 50 wide 74, and one 100 wide or more 120.
    const int w = buttonTextWidth(text);
    if (w < 20)
        return 44;
    return w < 96 ? w + 24 : 120;
}

juce::String variantText(int mode, int k)
{
    return juce::String(std::string(catalog::variantLabel(mode, k)));
}

} // namespace

// Picks which variants get a button and rebuilds the buttons only when their texts change. It then
// sets the visibility of More and Delete and lays the row out.
void ToolRow::refreshVariants()
{
    const auto selected = grid.selectedBlocks();
    const auto pattern = grid.shownPattern();
    const int m =
        selected.empty() ? toolState.mode : pattern.blocks[static_cast<size_t>(selected.front())].mode;
    const int picked = pickedVariant(m, selected, pattern);
    const int count = catalog::variantCount(m);

    const int contentWidth = std::max(parent.getWidth(), designWidth);
    // With a selection, the room also loses Delete's text width plus 70, since Delete then sits at
    // the row's right end.
    const int room = selected.empty() ? contentWidth - 44
                                      : contentWidth - (buttonTextWidth(deleteButton.getButtonText()) + 70);
    const int more = estimated(moreButton.getButtonText());

    std::vector<int> chosen;
    int sum = 0;
    // A greedy fit in variant order. Each variant costs its estimate plus a 2-pixel gap, and room
    // for More is kept until the last one. For example, with room 300, More 60 and variants of 80,
    // variants 0 and 1 fit (144, then 226), and variant 2 would need 308, which ends the loop.
    for (int k = 0; k < count; ++k)
    {
        const int e = estimated(variantText(m, k));
        const int tail = k + 1 < count ? more + 2 : 0;
        if (sum + e + tail + 2 > room)
            break;
        chosen.push_back(k);
        sum += e + 2;
    }
    const bool pickedShown = std::find(chosen.begin(), chosen.end(), picked) != chosen.end();
    // A picked variant that didn't fit pops chosen ones off the end until it and More fit, then
    // goes last. In the example above, picked 5 pops variant 1 (308 > 300, then 226 fits), so the
    // row becomes 0, 5.
    if (static_cast<int>(chosen.size()) < count && !pickedShown && picked >= 0 && picked < count)
    {
        const int e = estimated(variantText(m, picked));
        while (!chosen.empty() && room < e + more + sum + 4)
        {
            sum -= estimated(variantText(m, chosen.back())) + 2;
            chosen.pop_back();
        }
        chosen.push_back(picked);
    }

    // Buttons are reused when the same texts show in the same order, so a refresh does not
    // recreate them each time.
    bool same = chosen.size() == variantButtons.size();
    for (size_t i = 0; same && i < chosen.size(); ++i)
        same = variantButtons[i]->getButtonText() == variantText(m, chosen[i]);
    if (!same)
    {
        variantButtons.clear();
        for (int k : chosen)
        {
            auto button = std::make_unique<juce::TextButton>(variantText(m, k));
            button->getProperties().set(ZovuvozTheme::styleProperty, "segment");
            parent.addAndMakeVisible(*button);
            variantButtons.push_back(std::move(button));
        }
    }
    // The mode property, onClick and the toggle are renewed on every refresh, reused buttons
    // included, since the picked variant and the mode may have changed.
    for (size_t i = 0; i < chosen.size(); ++i)
    {
        auto& button = *variantButtons[i];
        const int k = chosen[i];
        button.getProperties().set(ZovuvozTheme::modeProperty, m);
        button.onClick = [this, k] { pickVariant(k); };
        button.setToggleState(k == picked, juce::dontSendNotification);
    }

    // More shows only when some variant has no button; Delete shows only with a selection.
    moreButton.setVisible(static_cast<int>(chosen.size()) < count);
    deleteButton.setVisible(grid.hasSelection());
    layoutVariantRow();
    // Only the caption and variant rows are repainted, since both follow the tool and the
    // selection.
    parent.repaint(captionRow.getUnion(variantRow));
}

void ToolRow::setBounds(juce::Rectangle<int> tools, juce::Rectangle<int> caption,
                        juce::Rectangle<int> variants)
{
    toolsRow = tools;
    captionRow = caption;
    variantRow = variants;

    // The tool buttons inside the well, 2 pixels apart, the spare pixels to the first ones.
    const int count = static_cast<int>(toolButtons.size());
    // Example for a row 500 wide: across is 494, each is (494 - 18 + 2) / 9 = 53, and spare is 494
    // - 9 * 55 + 2 = 1. So the first button is 54 wide and the other eight are 53, filling 494
    // with eight 2-pixel gaps.
    const int across = std::max(0, toolsRow.getWidth() - 6);
    const int each = (across - 2 * count + 2) / count;
    const int spare = across - count * (each + 2) + 2;
    int x = toolsRow.getX() + 3;
    for (int i = 0; i < count; ++i)
    {
        const int w = each + (i < spare ? 1 : 0);
        toolButtons[static_cast<size_t>(i)].setBounds(x, toolsRow.getY() + 3, w, toolsRow.getHeight() - 6);
        x += w + 2;
    }

    layoutVariantRow();
}

void ToolRow::layoutVariantRow()
{
    auto row = variantRow;
    // Delete is placed first, at the right edge and no wider than the row. The rest of the row
    // then shrinks by its width plus 4.
    if (deleteButton.isVisible())
    {
        const int w = std::min(buttonTextWidth(deleteButton.getButtonText()) + 22, row.getWidth());
        deleteButton.setBounds(row.getRight() - w, row.getY() + 3, w, row.getHeight() - 6);
        row.setWidth(std::max(0, row.getWidth() - w - 4));
    }

    std::vector<juce::TextButton*> placed;
    for (auto& b : variantButtons)
        placed.push_back(b.get());
    if (moreButton.isVisible())
        placed.push_back(&moreButton);

    // The well is reset first, so it stays empty when nothing is placed.
    variantWell = {};
    const int n = static_cast<int>(placed.size());
    if (n == 0)
        return;
    int sum = 0;
    for (auto* b : placed)
        sum += buttonTextWidth(b->getButtonText());
    // Padding shares the leftover width among the buttons, at most 24, and anything below 9
    // becomes 8. For example, width 600 and four texts summing to 200 give (600 - 200 - 8 - 4) / 4
    // = 97, capped to 24.
    int padding = std::min((row.getWidth() - sum - 2 * n - 4) / n, 24);
    if (padding < 9)
        padding = 8;

    int x = row.getX() + 3;
    int right = row.getX();
    for (auto* b : placed)
    {
        // Each width is clamped to 44..120 and then to what is left of the row, so a button
        // running past the right edge shrinks, to zero width at worst.
        int w = buttonTextWidth(b->getButtonText()) + padding;
        if (w >= 120)
            w = 120;
        else if (w < 45)
            w = 44;
        b->setBounds(x, row.getY() + 3, std::max(0, std::min(w, row.getRight() - 3 - x)),
                     row.getHeight() - 6);
        right = b->getRight();
        x += w + 2;
    }
    // The well ends 3 pixels past the last button, but never beyond the row.
    variantWell = {row.getX(), row.getY(), std::min(right + 3, row.getRight()) - row.getX(), row.getHeight()};
}

} // namespace vantrel
