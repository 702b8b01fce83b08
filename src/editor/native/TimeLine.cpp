/*
 * Draws, for the pattern in the chosen slot, how far behind the input the output plays at each
 * point across the pattern, with a beat grid, two labels and an optional playhead. setSlot and
 * setPlayhead only store their values, which paint reads, so the caller must repaint. The lag is
 * sampled at two points per pixel of width by timelineValues, and a sample of -1 marks silence.
 * The vertical scale comes from scaleFor and the largest sample.
 */
#include "editor/native/TimeLine.h"

#include "editor/native/ZovuvozTheme.h"
#include "ui/model/BlockDrawings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantrel
{

TimeLine::TimeLine(ZavidezEdereveva& owner) : processor(owner) {}

void TimeLine::setSlot(int newSlot)
{
    // Clamped so that paint always asks for a slot that exists.
    slot = std::clamp(newSlot, 0, kSlots - 1);
}

void TimeLine::setPlayhead(bool shown, double position)
{
    playheadShown = shown;
    playheadPosition = position;
}

double TimeLine::scaleFor(double largestLag) noexcept
{
    // Doubles from a quarter beat until the lag fits: 0.3 gives 0.5 and 1.2 gives 2. The 1e-6
    // slack keeps a lag of exactly 1.0 at a scale of 1.
    double s = 0.25;
    while (largestLag - 1e-6 > s)
        s *= 2;
    return s;
}

juce::String TimeLine::scaleText(double s)
{
    // A scale under one beat is written as a fraction: 0.25 gives "1/4 BEAT BEHIND".
    if (s < 1)
        return "1/" + juce::String(juce::roundToInt(1.0 / s)) + " BEAT BEHIND";
    return juce::String(juce::roundToInt(s)) + (s == 1 ? " BEAT BEHIND" : " BEATS BEHIND");
}

void TimeLine::paint(juce::Graphics& g)
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    g.setColour(p.panel);
    g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(0.5f), 8.0f);
    g.setColour(p.edge);
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(0.5f), 8.0f, 1.0f);

    const float w = std::max(width - 2, 0.0f);
    // Leaves 10 pixels above and below; y 10 is the "in time" line.
    const float h = std::max(height - 20, 0.0f);
    const auto pattern = processor.slotPattern(slot);
    const double beats = pattern.beats();
    // Two samples per pixel and never fewer than 2, so max_element below always has a value.
    std::vector<double> lags(static_cast<size_t>(std::max(2, static_cast<int>(2 * w))));
    timelineValues(pattern, lags);
    // If every sample is silent, the largest is -1 and the scale stays at a quarter beat.
    const double s = scaleFor(*std::max_element(lags.begin(), lags.end()));

    g.setColour(p.step);
    const double step = std::min(s, 1.0);
    // Grid lines fall on every beat, or on every scale step when the scale is under a beat: s 4
    // gives lines at 1, 2, 3 and 4, and s 0.5 gives one at 0.5.
    for (double d = step; d <= s + 1e-6; d += step)
        g.fillRect(juce::Rectangle<float>(1, static_cast<float>(d / s) * h + 10 - 0.5f, w, 1));

    // The lag as a line from the top ("in time") down, broken and shaded where it is silent.
    juce::Path line, fill;
    bool inRun = false;
    const auto n = static_cast<float>(lags.size());
    for (size_t i = 0; i < lags.size(); ++i)
    {
        // Each sample sits at the middle of its slice, shifted 1 pixel past the border.
        const float x = (static_cast<float>(i) + 0.5f) / n * w + 1;
        // Silence ends the current run, closing its fill back up to the top, and shades the
        // column.
        if (lags[i] == -1.0)
        {
            if (inRun)
                fill.lineTo(x, 10);
            inRun = false;
            g.setColour(p.ink.withAlpha(static_cast<juce::uint8>(0x1f)));
            g.fillRect(juce::Rectangle<float>(x - 0.5f, 10, w / n + 0.5f, h));
            continue;
        }
        const float y = static_cast<float>(lags[i] / s) * h + 10;
        if (!inRun)
        {
            line.startNewSubPath(x, y);
            // The fill starts at the top line, so it shades the area between "in time" and the
            // lag.
            fill.startNewSubPath(x, 10);
            fill.lineTo(x, y);
            inRun = true;
        }
        else
        {
            line.lineTo(x, y);
            fill.lineTo(x, y);
        }
    }
    // A run that reaches the right end is closed at the right edge.
    if (inRun)
        fill.lineTo(1 + w, 10);
    g.setColour(p.accent.withAlpha(static_cast<juce::uint8>(0x24)));
    g.fillPath(fill);
    g.setColour(p.accent);
    g.strokePath(line,
                 juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The labels sit on backings of the panel's colour: the line passes under them, so
    // a lag that starts at once (a long pattern slowed from its start) does not cross them.
    const auto labelFont = font(10.5f, true);
    const float labelWidth = std::max(w - 8, 0.0f);
    for (const auto& [label, y] : {std::pair{juce::String("IN TIME"), 12.0f}, std::pair{scaleText(s), h - 6}})
    {
        const auto area = juce::Rectangle<float>(9, y, labelWidth, 14);
        // The backing is as wide as the text, capped at the label area.
        const float textWidth =
            std::min(static_cast<float>(ZovuvozTheme::textWidth(labelFont, label)), labelWidth);
        g.setColour(p.panel);
        g.fillRoundedRectangle(area.withWidth(textWidth + 8).translated(-4, 0), 3.0f);
        g.setColour(p.muted);
        g.setFont(labelFont);
        g.drawText(label, area, juce::Justification::centredLeft, false);
    }

    if (playheadShown && beats > 0)
    {
        g.setColour(p.fg);
        // The playhead's x is its share of the pattern's length; the beats > 0 check avoids
        // dividing by zero.
        g.fillRect(juce::Rectangle<float>(static_cast<float>(playheadPosition / beats) * w, 10, 2, h));
    }
}

} // namespace vantrel
