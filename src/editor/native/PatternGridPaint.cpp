// The grid's drawing: beat labels, the three bands with their step shading and lines,
// the blocks with their glyphs and names, the selection and the playhead.
#include "editor/native/BlockGlyph.h"
#include "editor/native/PatternGrid.h"
#include "editor/native/ZovuvozTheme.h"
#include "ui/model/Catalog.h"
#include "ui/model/RulerLabels.h"

#include <array>
#include <cmath>

namespace vantrel
{
namespace
{

// Builds a juce::String from a view by way of std::string; the catalog and ruler helpers used
// below hand their texts back as views.
juce::String text(std::string_view view)
{
    return juce::String(std::string(view));
}

// Serves both as the minimum horizontal scale given to drawFittedText and as the factor in fits,
// so a text that passes fits is drawn squeezed rather than cut. For example, a text measuring 100
// px fits a width of 60 px, since 100 × 0.6 = 60.
constexpr float kSqueeze = 0.6f; // the narrowest a block's text is squeezed

/** Whether a text fits a width once squeezed as far as the block texts may be. */
bool fits(const juce::Font& f, const juce::String& t, float width)
{
    // An empty text never fits, so the fallbacks in blockLabels skip an empty variant.
    return t.isNotEmpty() && static_cast<float>(ZovuvozTheme::textWidth(f, t)) * kSqueeze <= width;
}

// The time band's first line uses the 12 pt bold font and its second line the 11 pt regular one.
// The volume and filter bands use the 11.5 pt bold lane font for their single line.
juce::Font modeFont()
{
    return ZovuvozTheme::font(12.0f, true);
}
juce::Font variantFont()
{
    return ZovuvozTheme::font(11.0f, false);
}
juce::Font laneFont()
{
    return ZovuvozTheme::font(11.5f, true);
}

} // namespace

// Draws the band as a rounded panel, shades two four-step runs and draws the step lines, with
// every fourth line drawn thicker. skipLinesBefore leaves out lines left of that x, so a lane name
// drawn there is not crossed.
void PatternGrid::paintBand(juce::Graphics& g, juce::Rectangle<float> area, float skipLinesBefore) const
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    // A band with no area returns before anything is drawn.
    if (area.isEmpty())
        return;
    g.setColour(p.lane);
    // Reducing by half a pixel keeps the 1 px outline inside the band's bounds.
    g.fillRoundedRectangle(area.reduced(0.5f), 8.0f);
    g.setColour(p.edge);
    g.drawRoundedRectangle(area.reduced(0.5f), 8.0f, 1.0f);
    const float w = stepWidth();
    g.setColour(p.panel.withAlpha(static_cast<juce::uint8>(0x8c)));
    // Shades steps 4 to 7 and 12 to 15, setting alternate groups of four steps apart.
    for (int first : {4, 12})
        g.fillRect(juce::Rectangle<float>(first * w, area.getY() + 1, 4 * w, area.getHeight() - 2));
    // Only the inner step boundaries get a line; the band's outline already draws the outer edges.
    for (int k = 1; k < kSteps; ++k)
    {
        const float x = k * w;
        if (x < skipLinesBefore)
            continue;
        const bool beat = k % 4 == 0;
        const float width = beat ? 1.5f : 1.0f;
        g.setColour(beat ? p.beat : p.step);
        // The line is centred on the boundary and stops 4 px short of the band's top and bottom.
        g.fillRect(juce::Rectangle<float>(x - width / 2, area.getY() + 4, width, area.getHeight() - 8));
    }
}

// Converts ticks to pixels by step: a block starting at 3 × kTicksPerStep with a stepWidth of 40
// begins at x = 120. The block is drawn in the band of its mode's lane.
void PatternGrid::paintBlock(juce::Graphics& g, const Pattern& pattern, int index, double beats,
                             bool selected, bool grips) const
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    const auto& b = pattern.blocks[static_cast<size_t>(index)];
    const bool lower = laneOf(b.mode) != laneTime;
    const auto area = band(laneOf(b.mode));
    const float w = stepWidth();
    const float left = static_cast<float>(b.start) / kTicksPerStep * w;
    const float width = static_cast<float>(b.length) / kTicksPerStep * w;
    // The side inset is at most 2.5 px but only a quarter of the width for narrow blocks, so a 6
    // px block keeps 3 px of body (1.5 px on each side).
    const float inset = std::min(width / 4, 2.5f);
    const auto r = juce::Rectangle<float>(left, area.getY(), width, area.getHeight())
                       .reduced(inset, lower ? 5.0f : 6.0f);
    // A block reduced to no width or height draws nothing.
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
        return;

    g.setColour(modeColour(b.mode));
    g.fillRoundedRectangle(r, 6.0f);

    // A silent mute is hatched with diagonals clipped to its rounded shape. The saved state
    // restores the clip, so it does not carry over to the glyph, labels or later blocks.
    if (b.mode == modeMute && catalog::variantId(modeMute, b.variant) == "silent")
    {
        const juce::Graphics::ScopedSaveState saved(g);
        juce::Path shape;
        shape.addRoundedRectangle(r, 6.0f);
        g.reduceClipRegion(shape);
        g.setColour(p.ink.withAlpha(static_cast<juce::uint8>(0x2e)));
        // Starting one block-height left of the block lets the 45° strokes (run equal to rise)
        // cover the left corner; the strokes are spaced 9 px apart.
        for (float x = r.getX() - r.getHeight(); x < r.getRight(); x += 9.0f)
            g.drawLine(x, r.getBottom(), x + r.getHeight(), r.getY(), 2.0f);
    }

    // The glyph shows while the block is at least 12 pixels wide, its margins narrowing
    // with the block, so a narrow block still shows what its variant does.
    const double blockBeats = b.length / (kTicks / beats);
    const float side = std::min(lower ? 8.0f : 12.0f, r.getWidth() / 4);
    // The glyph sits under the labels: 20 px down in the lower bands (one line) and 36 px down in
    // the time band (two lines). The max calls keep a short block's box empty instead of negative.
    const auto glyphBox =
        lower
            ? juce::Rectangle<float>(r.getX() + side, r.getY() + 20, std::max(0.0f, r.getWidth() - 2 * side),
                                     std::max(0.0f, r.getHeight() - 25))
            : juce::Rectangle<float>(r.getX() + side, r.getY() + 36, std::max(0.0f, r.getWidth() - 2 * side),
                                     std::max(0.0f, r.getHeight() - 50));
    g.setColour(p.ink);
    // The stroke is 4 px for boxes at least 16 px wide, else 2 px.
    if (!glyphBox.isEmpty() && r.getWidth() >= 12.0f)
        g.strokePath(blockGlyph(b, pattern, blockBeats, glyphBox),
                     juce::PathStrokeType(glyphBox.getWidth() >= 16.0f ? 4.0f : 2.0f,
                                          juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Labels are measured against the text area, which has 7 px of padding on each side.
    const auto labels = blockLabels(b, r.getWidth() - 14);
    if (lower)
    {
        g.setFont(laneFont());
        g.drawFittedText(labels.first,
                         juce::Rectangle<float>(r.getX() + 7, r.getY() + 4, r.getWidth() - 14,
                                                std::min(r.getHeight() - 8, 14.0f))
                             .toNearestInt(),
                         juce::Justification::centredLeft, 1, kSqueeze);
    }
    else
    {
        // The first line gets up to 16 px, and less on short blocks; the second line takes what
        // remains, up to 15 px.
        const float first = std::min(r.getHeight() - 12, 16.0f);
        g.setFont(modeFont());
        g.drawFittedText(
            labels.first,
            juce::Rectangle<float>(r.getX() + 7, r.getY() + 6, r.getWidth() - 14, first).toNearestInt(),
            juce::Justification::centredLeft, 1, kSqueeze);
        const float second = std::min(r.getHeight() - 12 - first, 15.0f);
        g.setFont(variantFont());
        g.drawFittedText(labels.second,
                         juce::Rectangle<float>(r.getX() + 7, r.getY() + 6 + first, r.getWidth() - 14, second)
                             .toNearestInt(),
                         juce::Justification::centredLeft, 1, kSqueeze);
    }

    // The outline sits 2 px outside the block. Grips, two 3 px bars by the edges, come only when
    // the caller passes them, which paint does for a single selected block.
    if (selected)
    {
        g.setColour(p.fg);
        g.drawRoundedRectangle(r.expanded(2.0f), 7.0f, 2.0f);
        if (grips)
        {
            const float h = std::min(r.getHeight() - 16, 20.0f);
            for (float x : {r.getX() + 3, r.getRight() - 6})
                g.fillRoundedRectangle(x, r.getCentreY() - h / 2, 3.0f, h, 1.5f);
        }
    }
}

PatternGrid::Labels PatternGrid::blockLabels(const Block& b, float width)
{
    const auto mode = text(catalog::mode(b.mode).label);
    // Curve blocks have no variant table: a drawn volume block reads "Drawn" in its lane.
    const auto variant =
        isCurveMode(b.mode) ? juce::String() : text(catalog::variantLabel(b.mode, b.variant));
    // In the volume and filter bands, the variant is tried first, then the mode, in the lane font.
    // The first that fits is returned alone; if neither fits, both labels are empty.
    if (laneOf(b.mode) != laneTime)
    {
        for (const auto& t : {variant, mode})
            if (fits(laneFont(), t, width))
                return {t, {}};
        return {};
    }
    // Time blocks: the mode over the variant while both fit; else the one that tells
    // this block from its neighbours, the variant, or at least the mode.
    const auto upper = mode.toUpperCase();
    // An empty variant counts as fitting, so a block without one still shows its mode on top.
    if (fits(modeFont(), upper, width) && (variant.isEmpty() || fits(variantFont(), variant, width)))
        return {upper, variant};
    // The variant is measured in the mode font because, alone, it takes the first line's place and
    // font.
    if (fits(modeFont(), variant, width))
        return {variant, {}};
    if (fits(modeFont(), upper, width))
        return {upper, {}};
    // Nothing is returned rather than a text drawn cut off.
    return {};
}

void PatternGrid::paint(juce::Graphics& g)
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    // During a gesture this is the working copy, so a drag is drawn live before it is stored.
    const auto pattern = shownPattern();
    const double beats = pattern.beats();
    const float w = stepWidth();

    g.setColour(p.muted);
    g.setFont(font(11.5f, true));
    // Draws four beat labels, at steps 0, 4, 8 and 12, each four steps wide in the top 16 px.
    for (int i = 0; i < 4; ++i)
        g.drawText(text(beatLabel(beats, 4 * i)), juce::Rectangle<float>(i * 4 * w + 4, 0, 4 * w, 16),
                   juce::Justification::centredLeft, false);

    // Each band; an empty volume or filter band carries its name.
    std::array<bool, 3> used{};
    // Marks each lane holding at least one block; only unmarked volume and filter bands print
    // their name.
    for (int i = 0; i < pattern.blockCount; ++i)
        used[static_cast<size_t>(laneOf(pattern.blocks[static_cast<size_t>(i)].mode))] = true;
    paintBand(g, band(laneTime), 0.0f);
    for (const auto& [lane, name] : {std::pair{laneVolume, "Volume"}, std::pair{laneFilter, "Filter"}})
    {
        const auto area = band(lane);
        const bool empty = !used[static_cast<size_t>(lane)];
        const int labelWidth = textWidth(labelFont(), juce::String(name).toUpperCase());
        // In an empty band, the step lines left of the name's end plus 6 px are skipped so the
        // name sits on clear ground at x = 12.
        paintBand(g, area, empty ? 12.0f + labelWidth + 6.0f : 0.0f);
        if (empty)
            drawLabel(
                g,
                juce::Rectangle<float>(12, area.getY(), static_cast<float>(labelWidth + 4), area.getHeight()),
                name, juce::Justification::centredLeft);
    }

    // Computed once per paint; each block then searches this list.
    const auto selected = selectedBlocks();
    for (int i = 0; i < pattern.blockCount; ++i)
    {
        const bool isSelected = std::find(selected.begin(), selected.end(), i) != selected.end();
        // Grips are passed only when exactly one block is selected.
        paintBlock(g, pattern, i, beats, isSelected, isSelected && selected.size() == 1);
    }

    // A multi-block selection gets a 2 px bar under its tick range, but only while no gesture
    // runs. The bar is drawn in the lowest lane of laneBits: filter, else volume, else time.
    if (selected.size() > 1 && gesture == Gesture::none)
    {
        // Under the selection, in its lowest band.
        const int lowest = (selection.laneBits & (1 << laneFilter)) != 0   ? laneFilter
                           : (selection.laneBits & (1 << laneVolume)) != 0 ? laneVolume
                                                                           : laneTime;
        const auto area = band(lowest);
        const float x0 = static_cast<float>(selection.start) / kTicksPerStep * w + 2.5f;
        const float x1 = static_cast<float>(selection.end) / kTicksPerStep * w - 2.5f;
        g.setColour(p.fg);
        // The 2.5 px trims match the block insets, and max keeps a very narrow range from getting
        // a negative width.
        g.fillRect(juce::Rectangle<float>(x0, area.getBottom() - 3.5f - 2.0f, std::max(0.0f, x1 - x0), 2.0f));
    }

    // The beats > 0 check avoids a division by zero. With beats = 4 and position = 1, x = width /
    // 4 − 1, centring the 2 px line; it runs from the time band's top to the filter band's bottom.
    if (playheadShown && beats > 0)
    {
        const float x = static_cast<float>(playheadPosition / beats) * static_cast<float>(getWidth()) - 1.0f;
        const float top = band(laneTime).getY();
        g.setColour(p.fg);
        g.fillRect(juce::Rectangle<float>(x, top, 2.0f, band(laneFilter).getBottom() - top));
    }
}

} // namespace vantrel
