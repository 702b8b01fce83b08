// Mouse gestures on the grid at the editor's layout size (740 x 232), as JUCE
// delivers them: a press, drags with the dragged flag set once the pointer moved,
// and a release.
#pragma once

#include "editor/native/PatternGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vantrel::test
{

inline constexpr float kStep = 740.0f / 16.0f;
inline constexpr float kUpper = 70.0f;   // a y inside the time band (20..126)
inline constexpr float kLower = 155.0f;  // a y inside the volume band (132..180)
inline constexpr float kFilter = 210.0f; // a y inside the filter band (186..232)

/** The x of a tick on the grid. */
inline float xOf(double tick)
{
    return static_cast<float>(tick / 12.0) * kStep;
}

/** The middle of a step (0-based). */
inline float stepX(int step)
{
    return (static_cast<float>(step) + 0.5f) * kStep;
}

/**
 * Presses at the first point, drags through the others and, unless `release` is
 * false, releases at the last.
 */
inline void gesture(vantrel::PatternGrid& grid, std::vector<juce::Point<float>> points,
                    juce::ModifierKeys held = {}, bool right = false, bool release = true)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto button =
        right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto down = juce::ModifierKeys(held.getRawFlags() | button);
    const auto start = points.front();
    const juce::Time t0(10000);
    bool dragged = false;
    auto event = [&](juce::Point<float> at, juce::ModifierKeys mods, int ms)
    {
        return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &grid, &grid,
                                juce::Time(10000 + ms), start, t0, 1, dragged);
    };
    grid.mouseDown(event(start, down, 0));
    for (size_t i = 1; i < points.size(); ++i)
    {
        dragged = dragged || points[i] != start;
        grid.mouseDrag(event(points[i], down, static_cast<int>(i) * 20));
    }
    if (release)
        grid.mouseUp(event(points.back(), held, static_cast<int>(points.size()) * 20));
}

/** The release of a drag that went down at `from`, at `at`. */
inline void release(vantrel::PatternGrid& grid, juce::Point<float> from, juce::Point<float> at)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    grid.mouseUp(juce::MouseEvent(source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &grid, &grid,
                                  juce::Time(10500), from, juce::Time(10000), 1, true));
}

/** The pointer moving over the grid (no button held), or leaving it. */
inline void hover(vantrel::PatternGrid& grid, juce::Point<float> at, bool leave = false)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent event(source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &grid, &grid, juce::Time(9000),
                                 at, juce::Time(9000), 0, false);
    if (leave)
        grid.mouseExit(event);
    else
        grid.mouseMove(event);
}

} // namespace vantrel::test
