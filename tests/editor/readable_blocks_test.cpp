// Blocks a person can read at any width: narrow blocks show a text that fits or none
// (never a cut-off ".."), keep their glyph down to 12 pixels, and every block tells
// its mode, variant, chance and wet in a tooltip.
#include "editor_harness.h"
#include "grid_events.h"

#include "editor/native/ZovuvozTheme.h"
#include "ui/model/PatternText.h"

using vantrel::PatternGrid;
namespace theme = vantrel::ZovuvozTheme;
using vantrel::test::EditorHarness;
using vantrel::test::hover;
using vantrel::test::kFilter;
using vantrel::test::kUpper;
using vantrel::test::stepX;

namespace
{

/** Pixels close to the theme's ink (texts and glyphs on blocks) inside `area` of the grid. */
int inkPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    const auto ink = vantrel::ZovuvozTheme::palette().ink;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            count += std::abs(c.getRed() - ink.getRed()) + std::abs(c.getGreen() - ink.getGreen()) +
                                 std::abs(c.getBlue() - ink.getBlue()) <
                             90
                         ? 1
                         : 0;
        }
    return count;
}

} // namespace

TEST(ReadableBlocks, LabelsFitTheirWidthOrAreLeftOut)
{
    const auto block = [](const char* text)
    { return vantrel::parsePattern(std::string("1bar|") + text)->blocks[0]; };
    // Widths just too narrow for a text squeezed to 60 %, measured in the fonts the grid uses.
    const auto tooNarrow = [](const char* text, float height, bool bold)
    { return 0.6f * static_cast<float>(theme::textWidth(theme::font(height, bold), text)) - 1.0f; };
    struct Case
    {
        const char* block;
        float width;
        const char* first;
        const char* second;
    };
    const Case cases[]{
        {"0+4:repeat:1/16", 160.0f, "REPEAT", "1/16"},                     // wide: the mode over the variant
        {"0+1:repeat:1/16", tooNarrow("REPEAT", 12.0f, true), "1/16", ""}, // the variant alone
        {"0+1:reverse:normal",
         std::min(tooNarrow("REVERSE", 12.0f, true), tooNarrow("Full speed", 12.0f, true)), "",
         ""},                                            // neither fits: nothing, not ".."
        {"0+4:custom:0~0/192~96", 160.0f, "CUSTOM", ""}, // a curve block has no variant
        {"0+4:filter:lpdown", 160.0f, "Low-pass sweep down", ""},
        {"0+1:filter:lpdown", tooNarrow("Low-pass sweep down", 11.5f, true), "Filter", ""}, // then the mode
        {"0+4:mute:duck", 160.0f, "Duck", ""},
        {"0+1:mute:duck", 4.0f, "", ""},
    };
    for (const auto& c : cases)
    {
        const auto labels = PatternGrid::blockLabels(block(c.block), c.width);
        EXPECT_EQ(labels.first, juce::String(c.first)) << c.block << " at " << c.width;
        EXPECT_EQ(labels.second, juce::String(c.second)) << c.block << " at " << c.width;
    }
}

TEST(ReadableBlocks, AHalfStepBlockKeepsItsGlyphAndShowsNoCutOffText)
{
    EditorHarness h;
    h.processor.setSlotPattern(0, *vantrel::parsePattern("1bar|0+6t:reverse:normal"));
    h.editor->showSlot(0);
    auto& grid = h.editor->getGrid();
    const auto image = grid.createComponentSnapshot(grid.getLocalBounds(), true, 1.0f);
    // The block: ticks 0..6, about 23 pixels, inset 2.5 on each side, rounded by 6; the
    // time band from y = 26 (20 + 6) with its two text lines above the glyph at 36
    // pixels down. Measured inside the rounded corners.
    EXPECT_EQ(inkPixels(image, {5, 33, 13, 28}), 0) << "no \"..\" where the texts would be";
    EXPECT_GT(inkPixels(image, {5, 62, 13, 50}), 8) << "the glyph";
}

TEST(ReadableBlocks, ATooltipOverABlockTellsItsModeVariantChanceAndWet)
{
    EditorHarness h;
    h.processor.setSlotPattern(0, *vantrel::parsePattern("1bar|0+2:repeat:1/16,0+4:filter:lp%50?50"));
    h.editor->showSlot(0);
    auto& grid = h.editor->getGrid();

    hover(grid, {stepX(1), kUpper});
    EXPECT_EQ(grid.getTooltip(), "Repeat, 1/16. Plays 100%, wet 100%.");
    hover(grid, {stepX(3), kFilter});
    EXPECT_EQ(grid.getTooltip(), "Filter, Muffled. Plays 50%, wet 50%.");
    hover(grid, {stepX(9), kUpper});
    EXPECT_EQ(grid.getTooltip(), PatternGrid::kHelp) << "empty ground: the grid's help";
    hover(grid, {stepX(1), kUpper});
    hover(grid, {stepX(1), kUpper}, true);
    EXPECT_EQ(grid.getTooltip(), PatternGrid::kHelp) << "after the pointer left";
}
