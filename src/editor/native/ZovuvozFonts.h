// The typefaces compiled into the plug-in: Sora Medium and Bold for text, Unbounded
// Black for titles. Loaded from the embedded data on first use and shared.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantrel::ZovuvozTheme
{

/** Sora at `height`: Bold when `bold`, else Medium. [message thread] */
juce::Font font(float height, bool bold);

/** Unbounded Black at `height`. [message thread] */
juce::Font titleFont(float height);

/** Sora Bold at 10.5 with extra kerning 0.08, for upper-case labels. [message thread] */
juce::Font labelFont();

/** The width of `text` in `f`, rounded up, as every text-dependent layout measures it. [message thread] */
int textWidth(const juce::Font& f, const juce::String& text);

/** The width of a button's text as the layout measures it: in the 13-pixel bold font, rounded up. [message
 * thread] */
inline int buttonTextWidth(const juce::String& text)
{
    return textWidth(font(13.0f, true), text);
}

} // namespace vantrel::ZovuvozTheme
