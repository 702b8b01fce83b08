/*
 * Holds the editor's colours as two fixed tables, each built once. palette() returns the named
 * colours used for backgrounds, text and outlines. modeColour maps a block-mode index to that
 * mode's colour and falls back to the palette's muted colour for any index without one.
 */
#include "editor/native/ZovuvozPalette.h"

#include <array>

namespace vantrel::ZovuvozTheme
{

const Palette& palette()
{
    // Aggregate initialisation is positional, so these values must stay in the order of Palette's
    // fields, from bg through green; reordering either side swaps colours silently.
    static const Palette colours{juce::Colour(0xff131418), juce::Colour(0xff1c1e24), juce::Colour(0xff252831),
                                 juce::Colour(0xff2f333d), juce::Colour(0xff0e0f12), juce::Colour(0xff23262e),
                                 juce::Colour(0xff3b404c), juce::Colour(0xfff2efe8), juce::Colour(0xff8f929c),
                                 juce::Colour(0xff121317), juce::Colour(0xffffb340), juce::Colour(0xffff5d6c),
                                 juce::Colour(0xff7bd86f)};
    return colours;
}

juce::Colour modeColour(int mode)
{
    // Indexed by mode: normal has no colour of its own; drawn and filterdrawn share
    // their lanes' colours.
    static constexpr std::array<juce::uint32, 12> argb{0,          0xffffb340, 0xff36c9c6, 0xffa98bff,
                                                       0xffff6b6b, 0xff7bd86f, 0xff6ea8fe, 0xffff7ac6,
                                                       0xffd4f04c, 0xffd9b98c, 0xff6ea8fe, 0xffd9b98c};
    // Index 0 and out-of-range indices both return muted, so slot 0 of the table is never read.
    // For example, mode 0, -1 and 12 give muted, while mode 3 gives argb[3].
    if (mode < 1 || mode >= static_cast<int>(argb.size()))
        return palette().muted;
    return juce::Colour(argb[static_cast<size_t>(mode)]);
}

} // namespace vantrel::ZovuvozTheme
