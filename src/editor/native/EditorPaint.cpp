// The content's own drawing: background, header, wordmark, left column, wells and
// the caption row. The controls draw themselves through the theme.
#include "editor/native/ZovuvozEditor.h"

namespace vantrel
{

// Content hands painting to the editor, so the drawing works from the rectangles that
// layoutContent last computed.
void ZovuvozEditor::Content::paint(juce::Graphics& g)
{
    editor.paintContent(g);
}

void ZovuvozEditor::paintContent(juce::Graphics& g)
{
    using namespace ZovuvozTheme;
    const auto& p = palette();

    g.fillAll(p.bg);
    g.setColour(p.panel);
    g.fillRect(header);
    g.setColour(p.edge);
    // The header's bottom edge is a one-pixel line inside the header's own last row, not below it.
    g.fillRect(header.getX(), header.getBottom() - 1, header.getWidth(), 1);

    if (wordmark != nullptr)
    {
        const auto drawing = wordmark->getDrawableBounds();
        if (drawing.getWidth() > 0 && drawing.getHeight() > 0)
        {
            // Scales the wordmark to fit 196 x 36 design pixels while keeping its shape. For
            // example, a 392 x 36 drawing gets k = min(0.5, 1.0) = 0.5. The transform moves the
            // drawing's own origin to zero, scales it, then places it 20 pixels from the left,
            // centred on the header's middle.
            const float k = std::min(196.0f / drawing.getWidth(), 36.0f / drawing.getHeight());
            const float y = static_cast<float>(header.getCentreY()) - drawing.getHeight() * k * 0.5f;
            wordmark->draw(g, 1.0f,
                           juce::AffineTransform::translation(-drawing.getX(), -drawing.getY())
                               .scaled(k)
                               .translated(20.0f, y));
        }
    }

    // Left column panel with its heading, count and separator.
    const auto column = leftColumn.toFloat().reduced(0.5f);
    g.setColour(p.panel);
    g.fillRoundedRectangle(column, 8.0f);
    g.setColour(p.edge);
    g.drawRoundedRectangle(column, 8.0f, 1.0f);
    const auto heading =
        juce::Rectangle<int>(leftColumn.getX() + 12, leftColumn.getY() + 8, leftColumn.getWidth() - 24, 16);
    drawLabel(g, heading.toFloat(), "Presets", juce::Justification::centredLeft);
    // The count agrees in number: 1 gives "1 pattern", while 0 or 2 give "0 patterns" and "2
    // patterns".
    const int rows = presetRowCount();
    drawLabel(g, heading.toFloat(), juce::String(rows) + (rows == 1 ? " pattern" : " patterns"),
              juce::Justification::centredRight);
    g.setColour(p.edge);
    // The separator runs across the preset list's width, 3 pixels above the save button.
    g.fillRect(presetList.getX(), saveButton.getY() - 3, presetList.getWidth(), 1);

    drawWell(g, slotStrip.toFloat(), true);
    drawWell(g, toolsRow.toFloat(), false);
    // A variant well is drawn only when the tool row reports a non-empty one.
    if (const auto well = toolRow.getVariantWell(); !well.isEmpty())
        drawWell(g, well.toFloat(), false);

    drawLabel(g, captionRow.toFloat(), toolRow.captionText(), juce::Justification::centredLeft);
}

} // namespace vantrel
