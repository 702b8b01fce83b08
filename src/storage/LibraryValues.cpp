/*
 * Checks and normalises the values kept in the user library's lists. Colours and rhythms are
 * judged by character and number rules here. Pattern, curve and snippet texts are judged by
 * whether the ui/model parsers accept them, and their canonical form is the serialised parse
 * result, so two spellings of one pattern store as one text.
 */
#include "storage/LibraryValues.h"

#include "ui/model/CurveText.h"
#include "ui/model/PatternText.h"
#include "ui/model/Snippet.h"

#include <cmath>

namespace vantrel::LibraryValues
{

namespace
{

// Pattern texts are plain ASCII; anything else cannot parse and is not handed on.
std::string ascii(const juce::String& text)
{
    return text.toStdString();
}

// "0.25" is 3 twelfths and passes, while "0.1" is 1.2 twelfths and fails. "." alone fails because
// it has no digits, and "1.2.3" fails because it has two points.
bool isRhythmLength(const juce::String& token)
{
    int points = 0;
    int digits = 0;
    for (auto c : token)
    {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    const double sixteenths = token.getDoubleValue();
    const double twelfths = sixteenths * 12.0;
    return sixteenths > 0.0 && sixteenths <= 32.0 && std::abs(twelfths - std::round(twelfths)) < 1.0e-6;
}

} // namespace

bool isColour(const juce::String& text)
{
    return text.length() == 7 && text[0] == '#' && text.substring(1).containsOnly("0123456789abcdefABCDEF");
}

bool isRhythm(const juce::String& text)
{
    juce::StringArray tokens;
    // Any run of spaces, tabs or line breaks separates tokens, so "3  3\n2" is three lengths, and
    // seventeen lengths are refused.
    tokens.addTokens(text, " \t\r\n", "");
    tokens.removeEmptyStrings();
    if (tokens.isEmpty() || tokens.size() > 16)
        return false;
    for (const auto& t : tokens)
        if (!isRhythmLength(t))
            return false;
    return true;
}

bool isPattern(const juce::String& text)
{
    return parsePattern(ascii(text)).has_value();
}

bool isCurve(const juce::String& text)
{
    return parseCurve(ascii(text)).has_value();
}

std::optional<juce::String> canonicalPattern(const juce::String& text)
{
    if (const auto p = parsePattern(ascii(text)))
        return juce::String(serialisePattern(*p));
    return std::nullopt;
}

std::optional<juce::String> canonicalSnippet(const juce::String& text)
{
    if (const auto s = parseSnippet(ascii(text)))
        return juce::String(serialiseSnippet(*s));
    return std::nullopt;
}

// Returns false when either text fails to parse, even if the two texts are identical.
bool samePattern(const juce::String& a, const juce::String& b)
{
    const auto pa = parsePattern(ascii(a));
    if (!pa)
        return false;
    const auto pb = parsePattern(ascii(b));
    return pb && *pa == *pb;
}

} // namespace vantrel::LibraryValues
