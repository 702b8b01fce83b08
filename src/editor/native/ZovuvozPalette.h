// The native editor's colours: one process-wide table of named colours and the
// colour of each block mode. The web page uses the same names for the same values.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantrel::ZovuvozTheme
{

struct Palette
{
    juce::Colour bg;     // window background, wells of the slot strip, gear hole
    juce::Colour panel;  // header, left column, time line, wells of the tool and variant rows
    juce::Colour raised; // buttons, menus, tooltips, slider bars, hovered list rows
    juce::Colour edge;   // outlines and separators
    juce::Colour lane;   // grid bands, text editor background
    juce::Colour step;   // grid step lines, time line scale lines
    juce::Colour beat;   // grid beat lines
    juce::Colour fg;     // main text, selection outlines, playhead
    juce::Colour muted;  // labels and secondary text
    juce::Colour ink;    // text and glyphs on coloured fills
    juce::Colour accent;
    juce::Colour warn;
    juce::Colour green;
};

/** The palette, built once on first use. [any thread] */
const Palette& palette();

/** The colour of blocks, tool buttons and picked variants of a mode; `muted` for an unknown index. [any
 * thread] */
juce::Colour modeColour(int mode);

} // namespace vantrel::ZovuvozTheme
