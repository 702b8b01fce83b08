// The grid's drawing: beat labels, the two bands with their step shading and lines,
// the blocks with their glyphs and names, the selection and the playhead.
#include "editor/native/BlockGlyph.h"
#include "editor/native/PatternGrid.h"
#include "editor/native/ZovuvozTheme.h"
#include "ui/model/Catalog.h"

#include <cmath>

namespace vantrel
{
namespace
{

juce::String beatLabel(double beats, int i)
{
    const double p = beats / kSteps * 4 * i;
    juce::String text;
    if (beats > 4)
        text << static_cast<int>(std::floor(p / 4)) + 1 << ".";
    text << static_cast<int>(std::floor(std::fmod(p, 4.0))) + 1;
    if (std::fmod(p, 1.0) > 0.25)
        text << "+";
    return text;
}

bool isVolumeMode(int mode)
{
    return mode == modeMute || mode == modeDrawn;
}

juce::String text(std::string_view view)
{
    return juce::String(std::string(view));
}

} // namespace

void PatternGrid::paintBand(juce::Graphics& g, juce::Rectangle<float> band, float skipLinesBefore) const
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    if (band.isEmpty())
        return;
    g.setColour(p.lane);
    g.fillRoundedRectangle(band.reduced(0.5f), 8.0f);
    g.setColour(p.edge);
    g.drawRoundedRectangle(band.reduced(0.5f), 8.0f, 1.0f);
    const float w = stepWidth();
    g.setColour(p.panel.withAlpha(static_cast<juce::uint8>(0x8c)));
    for (int first : {4, 12})
        g.fillRect(juce::Rectangle<float>(first * w, band.getY() + 1, 4 * w, band.getHeight() - 2));
    for (int k = 1; k < kSteps; ++k)
    {
        const float x = k * w;
        if (x < skipLinesBefore)
            continue;
        const bool beat = k % 4 == 0;
        const float width = beat ? 1.5f : 1.0f;
        g.setColour(beat ? p.beat : p.step);
        g.fillRect(juce::Rectangle<float>(x - width / 2, band.getY() + 4, width, band.getHeight() - 8));
    }
}

void PatternGrid::paintBlock(juce::Graphics& g, const Pattern& pattern, int index, double beats,
                             bool selected, bool grips) const
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    const auto& b = pattern.blocks[static_cast<size_t>(index)];
    const bool lower = isVolumeMode(b.mode);
    const auto band = lower ? lowerBand() : upperBand();
    const float w = stepWidth();
    const float left = static_cast<float>(b.start) / kTicksPerStep * w;
    const float width = static_cast<float>(b.length) / kTicksPerStep * w;
    const float inset = std::min(width / 4, 2.5f);
    const auto r = juce::Rectangle<float>(left, band.getY(), width, band.getHeight())
                       .reduced(inset, lower ? 5.0f : 6.0f);
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
        return;

    g.setColour(modeColour(b.mode));
    g.fillRoundedRectangle(r, 6.0f);

    if (b.mode == modeMute && catalog::variantId(modeMute, b.variant) == "silent")
    {
        const juce::Graphics::ScopedSaveState saved(g);
        juce::Path shape;
        shape.addRoundedRectangle(r, 6.0f);
        g.reduceClipRegion(shape);
        g.setColour(p.ink.withAlpha(static_cast<juce::uint8>(0x2e)));
        for (float x = r.getX() - r.getHeight(); x < r.getRight(); x += 9.0f)
            g.drawLine(x, r.getBottom(), x + r.getHeight(), r.getY(), 2.0f);
    }

    const double blockBeats = b.length / (kTicks / beats);
    const auto glyphBox =
        lower ? juce::Rectangle<float>(r.getX() + 8, r.getY() + 20, std::max(0.0f, r.getWidth() - 16),
                                       std::max(0.0f, r.getHeight() - 25))
              : juce::Rectangle<float>(r.getX() + 12, r.getY() + 36, std::max(0.0f, r.getWidth() - 24),
                                       std::max(0.0f, r.getHeight() - 50));
    g.setColour(p.ink);
    if (!glyphBox.isEmpty())
    {
        // Fast reverses read further back than the box is high: the glyph stays on its block.
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(r.toNearestInt());
        g.strokePath(blockGlyph(b, pattern, blockBeats, glyphBox),
                     juce::PathStrokeType(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto variant =
        b.mode == modeDrawn ? juce::String("Drawn") : text(catalog::variantLabel(b.mode, b.variant));
    if (lower)
    {
        g.setFont(font(11.5f, true));
        g.drawFittedText(variant,
                         juce::Rectangle<float>(r.getX() + 7, r.getY() + 4, r.getWidth() - 14,
                                                std::min(r.getHeight() - 8, 14.0f))
                             .toNearestInt(),
                         juce::Justification::centredLeft, 1, 0.6f);
    }
    else
    {
        const float first = std::min(r.getHeight() - 12, 16.0f);
        g.setFont(font(12.0f, true));
        g.drawFittedText(
            text(catalog::mode(b.mode).label).toUpperCase(),
            juce::Rectangle<float>(r.getX() + 7, r.getY() + 6, r.getWidth() - 14, first).toNearestInt(),
            juce::Justification::centredLeft, 1, 0.6f);
        const float second = std::min(r.getHeight() - 12 - first, 15.0f);
        g.setFont(font(11.0f, false));
        g.drawFittedText(variant,
                         juce::Rectangle<float>(r.getX() + 7, r.getY() + 6 + first, r.getWidth() - 14, second)
                             .toNearestInt(),
                         juce::Justification::centredLeft, 1, 0.6f);
    }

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

void PatternGrid::paint(juce::Graphics& g)
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    const auto pattern = shownPattern();
    const double beats = pattern.beats();
    const float w = stepWidth();

    g.setColour(p.muted);
    g.setFont(font(11.5f, true));
    for (int i = 0; i < 4; ++i)
        g.drawText(beatLabel(beats, i), juce::Rectangle<float>(i * 4 * w + 4, 0, 4 * w, 16),
                   juce::Justification::centredLeft, false);

    bool hasVolume = false;
    for (int i = 0; i < pattern.blockCount; ++i)
        hasVolume = hasVolume || isVolumeMode(pattern.blocks[static_cast<size_t>(i)].mode);
    const auto lower = lowerBand();
    paintBand(g, upperBand(), 0.0f);
    const int labelWidth = textWidth(labelFont(), "VOLUME");
    paintBand(g, lower, hasVolume ? 0.0f : 12.0f + labelWidth + 6.0f);
    if (!hasVolume)
        drawLabel(
            g,
            juce::Rectangle<float>(12, lower.getY(), static_cast<float>(labelWidth + 4), lower.getHeight()),
            "Volume", juce::Justification::centredLeft);

    const auto selected = selectedBlocks();
    for (int i = 0; i < pattern.blockCount; ++i)
    {
        const bool isSelected = std::find(selected.begin(), selected.end(), i) != selected.end();
        paintBlock(g, pattern, i, beats, isSelected, isSelected && selected.size() == 1);
    }

    if (selected.size() > 1 && gesture == Gesture::none)
    {
        const auto band = (selection.laneBits & (1 << laneVolume)) != 0 ? lower : upperBand();
        const float x0 = static_cast<float>(selection.start) / kTicksPerStep * w + 2.5f;
        const float x1 = static_cast<float>(selection.end) / kTicksPerStep * w - 2.5f;
        g.setColour(p.fg);
        g.fillRect(juce::Rectangle<float>(x0, band.getBottom() - 3.5f - 2.0f, std::max(0.0f, x1 - x0), 2.0f));
    }

    if (playheadShown && beats > 0)
    {
        const float x = static_cast<float>(playheadPosition / beats) * static_cast<float>(getWidth()) - 1.0f;
        g.setColour(p.fg);
        g.fillRect(
            juce::Rectangle<float>(x, upperBand().getY(), 2.0f, lower.getBottom() - upperBand().getY()));
    }
}

} // namespace vantrel
