// What the X server shows in an area of the screen: a window with every child window
// embedded in it (the web editor's view is drawn by a process of its own, which a JUCE
// snapshot of a component cannot see).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantrel
{

/** The screen's pixels in `area` (in screen pixels), or an invalid image when there is
    no X display to read. [message thread] */
juce::Image captureScreenArea(const juce::Rectangle<int>& area);

} // namespace vantrel
