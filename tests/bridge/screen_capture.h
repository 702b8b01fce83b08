// Writes what the X server shows (the web view's window included, which a JUCE
// snapshot of the editor cannot see) to a PNG file, so a person can look at it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrel::test
{

/** The screen's pixels in `area`, as a PNG file. False when there is no display. */
bool captureScreen(const juce::Rectangle<int>& area, const juce::File& png);

} // namespace vantrel::test
