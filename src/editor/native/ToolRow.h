// The tools row, the caption under it and the variant row: the picked tool and its
// variants (the ToolState the grid reads), which variant buttons show, More and its
// menu, and Delete. Its buttons lie on the editor's content, at design positions the
// editor hands it; what it changes in the pattern it reports through callbacks.
// Message thread only.
#pragma once

#include "editor/native/PatternGrid.h"
#include "editor/native/ToolState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vantrel
{

class ToolRow
{
public:
    /** A tool of the row: mode and text, in row order (the tooltip is the mode's help). */
    struct Tool
    {
        int mode;
        const char* text;
    };
    static const std::array<Tool, 9>& tools();
    /** A mode's tooltip: its tool's text (else its label), ": " and the catalog's help for it. */
    static juce::String modeTooltip(int mode);

    /** Opens a menu in the editor's theme; the callback gets the chosen id (0 when dismissed). */
    using MenuShower =
        std::function<void(juce::PopupMenu, const juce::PopupMenu::Options&, std::function<void(int)>)>;

    /** The buttons go onto `parent` (at least `designWidth` wide for the variant row); the
     * selection and the shown pattern come from `grid`. */
    ToolRow(juce::Component& parent, PatternGrid& grid, int designWidth);

    /** A variant picked for selected blocks: the viewed pattern with it, to be stored. */
    std::function<void(const Pattern&)> onEdit;
    /** Delete was pressed with a selection. */
    std::function<void()> onDelete;
    /** The picked tool changed: what depends on it (the grid's hover, the caption) redraws. */
    std::function<void()> onToolChanged;
    MenuShower showMenu;

    /** Adds the tool buttons, More and Delete to the parent. */
    void addButtons();
    /** Places the tool buttons in `tools`, and the variant row in `variants`. */
    void setBounds(juce::Rectangle<int> tools, juce::Rectangle<int> caption, juce::Rectangle<int> variants);

    /** Picks a tool by mode index and drops the selection. */
    void pickTool(int mode);
    /** Sets the variant of the shown mode, and of the selected blocks of that mode. */
    void pickVariant(int k);
    /** The selection changed: its first block's mode becomes the tool. */
    void followSelection();
    /** Brings the tool toggles and the variant row up to date. */
    void refresh();
    /** Decides which variant buttons show, rebuilding them only when their texts change. */
    void refreshVariants();

    /** The menu of all variants of the shown mode, behind More. */
    void showVariantMenu();
    juce::PopupMenu buildVariantMenu() const;
    /** Picks variant result - 1 of the mode the menu was built for, while that mode still shows. */
    void variantMenuResult(int result, int builtForMode);

    /** The shown mode: the first selected block's, else the tool's. */
    int shownMode() const;
    /** The caption row's text. */
    juce::String captionText() const;

    const ToolState& getToolState() const noexcept { return toolState; }
    juce::TextButton& getToolButton(int i) { return toolButtons[static_cast<size_t>(i)]; }
    juce::TextButton& getMoreButton() noexcept { return moreButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    const std::vector<std::unique_ptr<juce::TextButton>>& getVariantButtons() const noexcept
    {
        return variantButtons;
    }
    /** The well behind the variant buttons and More; empty when none show. */
    juce::Rectangle<int> getVariantWell() const noexcept { return variantWell; }

private:
    void setToolToggles();
    void layoutVariantRow();
    /** The picked variant: the first selected block's, else the tool's for the shown mode. */
    int pickedVariant(int mode, const std::vector<int>& selected, const Pattern& pattern) const;

    juce::Component& parent;
    PatternGrid& grid;
    const int designWidth;
    ToolState toolState;
    std::array<juce::TextButton, 9> toolButtons;
    std::vector<std::unique_ptr<juce::TextButton>> variantButtons;
    juce::TextButton moreButton{"More"}, deleteButton{"Delete"};
    juce::Rectangle<int> toolsRow, captionRow, variantRow, variantWell;
};

} // namespace vantrel
