/*
 * Builds fonts from three typefaces that are decoded from data embedded in the binary. The
 * decoding happens once, on the first call to any function here, and the result is shared by all
 * later calls. font picks the Medium or Bold face, titleFont uses the Black face, and labelFont
 * fixes one small bold style. textWidth measures text the same way for every layout that depends
 * on it.
 */
#include "editor/native/ZovuvozFonts.h"

#include "VantrelAssets.h"

#include <cmath>

namespace vantrel::ZovuvozTheme
{
namespace
{

struct Typefaces
{
    juce::Typeface::Ptr medium = juce::Typeface::createSystemTypefaceFor(
        VantrelAssets::Sora_500Medium_ttf, VantrelAssets::Sora_500Medium_ttfSize);
    juce::Typeface::Ptr bold = juce::Typeface::createSystemTypefaceFor(VantrelAssets::Sora_700Bold_ttf,
                                                                       VantrelAssets::Sora_700Bold_ttfSize);
    juce::Typeface::Ptr black = juce::Typeface::createSystemTypefaceFor(
        VantrelAssets::Unbounded_900Black_ttf, VantrelAssets::Unbounded_900Black_ttfSize);
};

const Typefaces& typefaces()
{
    // A function-local static, so the three typefaces are created once on first use and C++ makes
    // that first initialisation thread-safe.
    static const Typefaces faces;
    return faces;
}

juce::Font fromTypeface(const juce::Typeface::Ptr& face, float height)
{
    // A typeface that failed to load falls back to the default sans-serif font.
    juce::Font f = face != nullptr ? juce::Font(face) : juce::Font();
    // The height is applied after the typeface is chosen, so the fallback font gets the same
    // height as the embedded one.
    return f.withHeight(height);
}

} // namespace

juce::Font font(float height, bool bold)
{
    return fromTypeface(bold ? typefaces().bold : typefaces().medium, height);
}

juce::Font titleFont(float height)
{
    return fromTypeface(typefaces().black, height);
}

juce::Font labelFont()
{
    return font(10.5f, true).withExtraKerningFactor(0.08f);
}

int textWidth(const juce::Font& f, const juce::String& text)
{
    // Rounds up so a layout sized from it never cuts text off, e.g. a measured 41.2 pixels gives
    // 42.
    return static_cast<int>(std::ceil(f.getStringWidthFloat(text)));
}

} // namespace vantrel::ZovuvozTheme
