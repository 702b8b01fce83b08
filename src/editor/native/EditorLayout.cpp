// The editor's fixed layout in design pixels. The margins are constants and the rows
// follow from the content's size; at 1040 x 540 they give the design's numbers.
#include "editor/native/ZovuvozEditor.h"

#include <algorithm>

namespace vantrel
{
namespace
{

constexpr int kHeaderHeight = 56;
constexpr int kSide = 20;       // left and right margins
constexpr int kColumnGap = 16;  // between the left and the right column
constexpr int kLeftWidth = 244; // the left column's width
constexpr int kButtonSide = 32; // header and pattern-row icon buttons

using ZovuvozTheme::buttonTextWidth;

} // namespace

void ZovuvozEditor::Content::resized()
{
    editor.layoutContent();
}

void ZovuvozEditor::layoutContent()
{
    const int width = content.getWidth();
    const int height = content.getHeight();

    header = {0, 0, width, std::min(kHeaderHeight, height)};
    settingsPanel.setBounds(0, header.getBottom(), width, std::max(0, height - header.getBottom()));
    namePrompt.setBounds(0, 0, width, height);

    // Header: settings, redo and undo from the right end; the slot strip.
    settingsButton.setBounds(width - kSide - kButtonSide, 12, kButtonSide, kButtonSide);
    redoButton.setBounds(settingsButton.getX() - 6 - kButtonSide, 12, kButtonSide, kButtonSide);
    undoButton.setBounds(redoButton.getX() - 2 - kButtonSide, 12, kButtonSide, kButtonSide);
    slotStrip = {232, 12, 30 * kSlots + 4, 32};
    for (int i = 0; i < kSlots; ++i)
        slotButtons[static_cast<size_t>(i)].setBounds(slotStrip.getX() + 3 + 30 * i, slotStrip.getY() + 3, 28,
                                                      26);
    // The standalone app's transport, between the slots and undo.
    if (appStrip != nullptr)
        appStrip->setBounds(slotStrip.getRight() + 16, 12, AppTransportStrip::kWidth,
                            AppTransportStrip::kHeight);

    // Bottom rows, from the bottom up: margin, variant row, caption row, tools row.
    const int top = header.getBottom() + 12;
    variantRow = {kSide, height - 18 - 32, width - 2 * kSide, 32};
    captionRow = {kSide, variantRow.getY() - 4 - 18, variantRow.getWidth(), 18};
    toolsRow = {kSide, captionRow.getY() - 10 - 36, variantRow.getWidth(), 36};
    const int columnsBottom = toolsRow.getY() - 14;

    // Left column: category, preset list, save pattern.
    const int leftWidth = std::min(kLeftWidth, std::max(0, width - 2 * kSide));
    leftColumn = {kSide, top, leftWidth, std::max(0, columnsBottom - top)};
    const auto inner = leftColumn.reduced(8, 0);
    const int saveHeight = 28;
    const int saveY = leftColumn.getBottom() - 8 - saveHeight;
    categoryButton.setBounds(inner.getX(), top + 30, inner.getWidth(), 30);
    presetList.setBounds(inner.getX(), categoryButton.getBottom() + 6, inner.getWidth(),
                         std::max(0, saveY - 4 - (categoryButton.getBottom() + 6)));
    saveButton.setBounds(inner.getX(), saveY, buttonTextWidth(saveButton.getButtonText()) + 22, saveHeight);

    // Right column: pattern row, grid, time line.
    const int rightX = leftColumn.getRight() + kColumnGap;
    const int rightWidth = std::max(0, width - kSide - rightX);
    patternRow = {rightX, top, rightWidth, 32};
    previousButton.setBounds(rightX, top, kButtonSide, kButtonSide);
    patternButton.setBounds(previousButton.getRight() + 2, top, 230, 32);
    nextButton.setBounds(patternButton.getRight() + 2, top, kButtonSide, kButtonSide);
    lengthButton.setBounds(nextButton.getRight() + 10, top, 96, 32);
    smoothSlider.setBounds(patternRow.getRight() - 150, top, 150, 32);
    mixSlider.setBounds(smoothSlider.getX() - 8 - 130, top, 130, 32);
    const int gridY = patternRow.getBottom() + 10;
    gridArea = {rightX, gridY, rightWidth, std::max(0, columnsBottom - 58 - 8 - gridY)};
    timeLineArea = {rightX, gridArea.getBottom() + 8, rightWidth, 58};
    grid.setBounds(gridArea);
    timeLine.setBounds(timeLineArea);

    toolRow.setBounds(toolsRow, captionRow, variantRow);
}

} // namespace vantrel
