// The tools row's buttons, picking a tool or a variant, the caption and the More menu.
#include "editor/native/ToolRow.h"

#include "editor/native/ZovuvozTheme.h"
#include "ui/model/Catalog.h"
#include "ui/model/EditOperations.h"
#include "ui/model/PatternText.h"

#include <algorithm>

namespace vantrel
{
namespace
{

/** The caption word of a mode's options row. */
const char* captionOf(int mode)
{
    // Any mode not listed here falls to the default caption "Curve".
    switch (mode)
    {
    case modeRepeat:
        return "Slice";
    case modeHalf:
    case modeReverse:
        return "Speed";
    case modeMute:
        return "Shape";
    case modeScratch:
        return "Rate";
    case modeFilter:
        return "Filter";
    default:
        return "Curve";
    }
}

// Both parts are lowercased, so modeFilter gives "<its catalog label, lowercased>: filter".
// captionText then puts "New ", "Selected " or a count in front of it.
juce::String labelAndCaption(int mode)
{
    return juce::String(std::string(catalog::mode(mode).label)).toLowerCase() + ": " +
           juce::String(captionOf(mode)).toLowerCase();
}

} // namespace

// The table is built once, on the first call. Its order is the buttons' left-to-right order, and
// index i pairs with toolButtons[i] in the constructor, setToolToggles and setBounds.
const std::array<ToolRow::Tool, 9>& ToolRow::tools()
{
    static const std::array<Tool, 9> row{{
        {modeRepeat, "Repeat"},
        {modeHalf, "Speed"},
        {modeReverse, "Reverse"},
        {modeScratch, "Scratch"},
        {modeStop, "Tape stop"},
        {modeStart, "Spin up"},
        {modeMute, "Volume"},
        {modeFilter, "Filter"},
        {modeNormal, "Erase"},
    }};
    return row;
}

juce::String ToolRow::modeTooltip(int mode)
{
    // An out-of-range mode gets an empty tooltip before the catalog is ever indexed with it.
    if (mode < 0 || mode >= modeCount)
        return {};
    // The catalog's help, the page's tooltip too, after the tool's name.
    juce::String name(std::string(catalog::mode(mode).label));
    // A mode on the row takes its button text, so modeNormal reads "Erase" rather than its catalog
    // label. A mode not on the row keeps the label.
    for (const auto& tool : tools())
        if (tool.mode == mode)
            name = tool.text;
    const juce::String help(std::string(catalog::mode(mode).help));
    // Only the help's first character is lowercased, so a help beginning "Plays" reads "Erase:
    // plays ..." after the name.
    return name + ": " + help.substring(0, 1).toLowerCase() + help.substring(1);
}

ToolRow::ToolRow(juce::Component& parentComponent, PatternGrid& patternGrid, int leastWidth)
    : parent(parentComponent), grid(patternGrid), designWidth(leastWidth)
{
    using namespace ZovuvozTheme;
    // Each tool button is set up once here. Its bounds come later from setBounds, and it joins the
    // parent only in addButtons.
    for (size_t i = 0; i < tools().size(); ++i)
    {
        auto& b = toolButtons[i];
        const auto& tool = tools()[i];
        b.setButtonText(tool.text);
        b.setTooltip(modeTooltip(tool.mode));
        // The style and mode properties are left on the button for the look-and-feel; nothing in
        // this class reads them back.
        b.getProperties().set(styleProperty, "mode");
        b.getProperties().set(modeProperty, tool.mode);
        // The mode is captured by value, so each button picks its own tool.
        b.onClick = [this, mode = tool.mode] { pickTool(mode); };
    }
    moreButton.getProperties().set(styleProperty, "segment");
    moreButton.onClick = [this] { showVariantMenu(); };
    deleteButton.getProperties().set(styleProperty, "ghost");
    // onDelete is checked at click time, so Delete does nothing while no callback is set.
    deleteButton.onClick = [this]
    {
        if (onDelete)
            onDelete();
    };
}

// The variant buttons are not added here: refreshVariants adds them to the parent itself each time
// it rebuilds them.
void ToolRow::addButtons()
{
    for (auto& b : toolButtons)
        parent.addAndMakeVisible(b);
    parent.addAndMakeVisible(moreButton);
    parent.addAndMakeVisible(deleteButton);
}

// Toggles change without notification, so no onClick or pickTool runs from here.
void ToolRow::setToolToggles()
{
    for (size_t i = 0; i < toolButtons.size(); ++i)
        toolButtons[i].setToggleState(tools()[i].mode == toolState.mode, juce::dontSendNotification);
}

void ToolRow::refresh()
{
    setToolToggles();
    refreshVariants();
}

void ToolRow::pickTool(int mode)
{
    // An out-of-range mode is clamped, e.g. modeCount + 3 becomes the last mode, so looking up the
    // variants by the tool's mode stays in range.
    toolState.mode = std::clamp(mode, 0, modeCount - 1);
    // The selection is dropped before refresh. Otherwise refreshVariants would show the first
    // selected block's mode and variant instead of the tool just picked.
    grid.clearSelection();
    refresh();
    if (onToolChanged)
        onToolChanged();
}

void ToolRow::followSelection()
{
    // With no selection the tool stays as it was; only the toggles and the variant row are
    // refreshed.
    if (grid.hasSelection())
    {
        const auto selected = grid.selectedBlocks();
        if (!selected.empty())
            toolState.mode = grid.shownPattern().blocks[static_cast<size_t>(selected.front())].mode;
    }
    refresh();
    if (onToolChanged)
        onToolChanged();
}

// Only the first selected block counts, so a selection that mixes modes shows the mode of the
// block listed first.
int ToolRow::shownMode() const
{
    const auto selected = grid.selectedBlocks();
    if (selected.empty())
        return toolState.mode;
    return grid.shownPattern().blocks[static_cast<size_t>(selected.front())].mode;
}

// The caller passes in the selection and pattern it already read, so both agree with its own
// choice of mode. With a selection, the remembered per-mode variant is ignored.
int ToolRow::pickedVariant(int mode, const std::vector<int>& selected, const Pattern& pattern) const
{
    if (!selected.empty())
        return pattern.blocks[static_cast<size_t>(selected.front())].variant;
    return toolState.variants[static_cast<size_t>(mode)];
}

void ToolRow::pickVariant(int k)
{
    const auto selected = grid.selectedBlocks();
    const auto pattern = grid.shownPattern();
    const int m =
        selected.empty() ? toolState.mode : pattern.blocks[static_cast<size_t>(selected.front())].mode;
    // The tool's remembered variant for mode m changes even when blocks are selected, so the next
    // new block of that mode gets it too.
    toolState.variants[static_cast<size_t>(m)] = k;
    if (!selected.empty())
    {
        // The edit works on the text form. Each matching selected block's variant is set by index,
        // and the text is parsed back once, so all those blocks change in a single onEdit.
        auto text = serialisePattern(pattern);
        // Selected blocks of another mode keep their variant, since k indexes mode m's list. For
        // example, with a Repeat block first and a Filter block second, only the Repeat block
        // changes.
        for (int index : selected)
            if (pattern.blocks[static_cast<size_t>(index)].mode == m)
                text = setVariant(text, index, k);
        // If the text doesn't parse, or no onEdit is set, nothing is stored, but the remembered
        // variant above has still changed.
        if (auto changed = parsePattern(text); changed && onEdit)
            onEdit(*changed);
    }
    refreshVariants();
}

juce::String ToolRow::captionText() const
{
    const auto selected = grid.selectedBlocks();
    if (selected.empty())
    {
        // With nothing selected, the Erase tool gets its own instruction instead of a label and
        // caption.
        if (toolState.mode == modeNormal)
            return "Erase: drag across steps to clear them";
        return "New " + labelAndCaption(toolState.mode);
    }
    const int mode = grid.shownPattern().blocks[static_cast<size_t>(selected.front())].mode;
    // One selected block reads "Selected ...", three read "3 selected, ...".
    const juce::String lead =
        selected.size() == 1 ? juce::String("Selected ") : juce::String(selected.size()) + " selected, ";
    return lead + labelAndCaption(mode);
}

juce::PopupMenu ToolRow::buildVariantMenu() const
{
    const auto selected = grid.selectedBlocks();
    const auto pattern = grid.shownPattern();
    const int m = shownMode();
    const int picked = pickedVariant(m, selected, pattern);
    const int count = catalog::variantCount(m);

    // Groups in order of first appearance; a named group gets a heading.
    std::vector<std::string_view> groups;
    for (int k = 0; k < count; ++k)
        if (std::find(groups.begin(), groups.end(), catalog::variantGroup(m, k)) == groups.end())
            groups.push_back(catalog::variantGroup(m, k));
    juce::PopupMenu menu;
    for (const auto group : groups)
    {
        if (!group.empty())
            menu.addSectionHeader(juce::String(std::string(group)));
        for (int k = 0; k < count; ++k)
            if (catalog::variantGroup(m, k) == group)
                menu.addItem(k + 1, juce::String(std::string(catalog::variantLabel(m, k))), true,
                             k == picked);
    }
    return menu;
}

void ToolRow::variantMenuResult(int result, int builtForMode)
{
    // Ids outside 1..variantCount are ignored, and so is a result that arrives after the shown
    // mode has changed, so an index is never applied to another mode's list.
    if (result >= 1 && result <= catalog::variantCount(builtForMode) && shownMode() == builtForMode)
        pickVariant(result - 1);
}

void ToolRow::showVariantMenu()
{
    if (showMenu)
        showMenu(buildVariantMenu(), juce::PopupMenu::Options().withTargetComponent(&moreButton),
                 [this, m = shownMode()](int result) { variantMenuResult(result, m); });
}

} // namespace vantrel
