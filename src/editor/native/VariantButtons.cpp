// The variant row: which of the shown mode's variants get a button, and the More
// button for the rest. The picked variant always shows, last when it comes late.
#include "editor/native/ZovuvozEditor.h"

#include "ui/model/Catalog.h"

namespace vantrel
{
namespace
{

using ZovuvozTheme::buttonTextWidth;

/** The width a button of this text is expected to take. */
int estimated(const juce::String& text)
{
    // A text 10 wide estimates 44, one 50 wide 74, and one 100 wide or more 120.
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

void ZovuvozEditor::refreshVariants()
{
    const auto selected = grid.selectedBlocks();
    const auto pattern = grid.shownPattern();
    const int m =
        selected.empty() ? toolState.mode : pattern.blocks[static_cast<size_t>(selected.front())].mode;
    const int picked = pickedVariant(m, selected, pattern);
    const int count = catalog::variantCount(m);

    // The room is the content's width (at least kDesignWidth) less 44, or less Delete's text width
    // plus 70 when blocks are selected.
    const int contentWidth = std::max(content.getWidth(), kDesignWidth);
    const int room = selected.empty() ? contentWidth - 44
                                      : contentWidth - (buttonTextWidth(deleteButton.getButtonText()) + 70);
    const int more = estimated(moreButton.getButtonText());

    std::vector<int> chosen;
    int sum = 0;
    // Variants are taken in order while each one still fits with its 2-pixel gap, plus space for
    // More before the last. The first that doesn't fit ends the list.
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
    // A picked variant that was left out pushes chosen ones off the end until it and More fit,
    // then is added last.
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

    // The same texts in the same order keep the existing buttons. Any difference rebuilds them all
    // on the content.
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
            content.addAndMakeVisible(*button);
            variantButtons.push_back(std::move(button));
        }
    }
    // Click handlers, the mode property and the toggles are renewed every time, reused buttons
    // included.
    for (size_t i = 0; i < chosen.size(); ++i)
    {
        auto& button = *variantButtons[i];
        const int k = chosen[i];
        button.getProperties().set(ZovuvozTheme::modeProperty, m);
        button.onClick = [this, k] { pickVariant(k); };
        button.setToggleState(k == picked, juce::dontSendNotification);
    }

    moreButton.setVisible(static_cast<int>(chosen.size()) < count);
    deleteButton.setVisible(grid.hasSelection());
    layoutVariantRow();
    // Only the caption and variant rows are repainted.
    content.repaint(captionRow.getUnion(variantRow));
}

} // namespace vantrel
