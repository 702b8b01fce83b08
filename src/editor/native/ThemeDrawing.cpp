// The theme's drawing helpers shared by the editor's components: labels, wells and
// icons.
#include "editor/native/ZovuvozTheme.h"

#include <cmath>

namespace vantrel::ZovuvozTheme
{
namespace
{

// One stroke, 1.8 pixels with curved joins and rounded ends, for every line icon.
const juce::PathStrokeType iconStroke(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

/** A path through points given as fractions of `box`. */
juce::Path polyline(juce::Rectangle<float> box, std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    bool first = true;
    for (auto point : points)
    {
        // Points are fractions of the box, so (0.5, 0.5) is its centre.
        const auto at = box.getRelativePoint(point.x, point.y);
        // The first point opens the path and the others join on; an empty list gives an empty
        // path.
        if (first)
            path.startNewSubPath(at);
        else
            path.lineTo(at);
        first = false;
    }
    return path;
}

/** The undo hook and arrow; `mirrored` flips it left to right for redo. */
juce::Path undoPath(juce::Rectangle<float> box, bool mirrored)
{
    // Mirroring flips only x, so 0.22 becomes 0.78 and the arrow points right for redo.
    auto at = [&](float x, float y) { return box.getRelativePoint(mirrored ? 1.0f - x : x, y); };
    juce::Path path;
    // The hook runs right along the top, curves down the right side and comes back left along the
    // bottom.
    path.startNewSubPath(at(0.22f, 0.38f));
    path.lineTo(at(0.62f, 0.38f));
    path.quadraticTo(at(0.92f, 0.38f), at(0.92f, 0.62f));
    path.quadraticTo(at(0.92f, 0.86f), at(0.62f, 0.86f));
    path.lineTo(at(0.40f, 0.86f));
    // A new sub-path keeps the arrowhead apart from the hook's end; its tip at (0.18, 0.38) meets
    // the hook's start.
    path.startNewSubPath(at(0.40f, 0.16f));
    path.lineTo(at(0.18f, 0.38f));
    path.lineTo(at(0.40f, 0.60f));
    return path;
}

void drawGear(juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour)
{
    const auto centre = box.getCentre();
    const float w = box.getWidth();
    juce::Path gear;
    // The disc is 72% of the box; the teeth go into the same path, so one fill paints both.
    gear.addEllipse(juce::Rectangle<float>(0.72f * w, 0.72f * box.getHeight()).withCentre(centre));
    for (int k = 0; k < 8; ++k)
    {
        // A tooth from inside the disc's edge out to the box's edge, turned in 45° steps.
        juce::Path tooth;
        // Built around the origin: 18% wide, from the box's top edge (-0.5 h) down to -0.34 h,
        // which overlaps the disc's edge at -0.36 h. It is rotated about the origin and then moved
        // to the centre.
        tooth.addRectangle(-0.09f * w, -0.5f * box.getHeight(), 0.18f * w, 0.16f * box.getHeight());
        tooth.applyTransform(
            juce::AffineTransform::rotation(juce::MathConstants<float>::pi * 0.25f * static_cast<float>(k))
                .translated(centre));
        gear.addPath(tooth);
    }
    g.setColour(colour);
    g.fillPath(gear);
    // The hole is painted in the background colour, not cut from the path, so it covers whatever
    // lies beneath.
    g.setColour(palette().bg);
    g.fillEllipse(juce::Rectangle<float>(0.32f * w, 0.32f * box.getHeight()).withCentre(centre));
}

} // namespace

void drawLabel(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
               juce::Justification justification)
{
    g.setColour(palette().muted);
    g.setFont(labelFont());
    // Drawn uppercase on one line, with no horizontal squeezing allowed.
    g.drawFittedText(text.toUpperCase(), area.toNearestInt(), justification, 1, 1.0f);
}

void drawWell(juce::Graphics& g, juce::Rectangle<float> area, bool dark)
{
    // The half-pixel inset keeps the 1-pixel edge inside the area.
    const auto inner = area.reduced(0.5f);
    g.setColour(dark ? palette().bg : palette().panel);
    g.fillRoundedRectangle(inner, 8.0f);
    g.setColour(palette().edge);
    g.drawRoundedRectangle(inner, 8.0f, 1.0f);
}

void drawIcon(juce::Graphics& g, const juce::String& name, juce::Rectangle<float> box, juce::Colour colour)
{
    g.setColour(colour);
    // A name matching none of these draws nothing.
    if (name == "prev")
        g.strokePath(polyline(box, {{0.65f, 0.2f}, {0.3f, 0.5f}, {0.65f, 0.8f}}), iconStroke);
    else if (name == "next")
        g.strokePath(polyline(box, {{0.35f, 0.2f}, {0.7f, 0.5f}, {0.35f, 0.8f}}), iconStroke);
    else if (name == "down")
        g.strokePath(polyline(box, {{0.15f, 0.35f}, {0.5f, 0.7f}, {0.85f, 0.35f}}), iconStroke);
    else if (name == "undo" || name == "redo")
        g.strokePath(undoPath(box, name == "redo"), iconStroke);
    else if (name == "gear")
        drawGear(g, box, colour);
    else if (name == "play")
    {
        juce::Path triangle;
        triangle.addTriangle(box.getRelativePoint(0.3f, 0.18f), box.getRelativePoint(0.3f, 0.82f),
                             box.getRelativePoint(0.84f, 0.5f));
        g.fillPath(triangle);
    }
    else if (name == "stop")
        g.fillRoundedRectangle(box.getRelativePoint(0.22f, 0.22f).x, box.getRelativePoint(0.22f, 0.22f).y,
                               0.56f * box.getWidth(), 0.56f * box.getHeight(), 0.06f * box.getWidth());
    else if (name == "pause")
    {
        const float radius = 0.04f * box.getWidth();
        // Two bars at 24% and 59% across, each 17% wide and 60% tall.
        for (float x : {0.24f, 0.59f})
            g.fillRoundedRectangle(box.getX() + x * box.getWidth(), box.getY() + 0.2f * box.getHeight(),
                                   0.17f * box.getWidth(), 0.6f * box.getHeight(), radius);
    }
}

} // namespace vantrel::ZovuvozTheme
