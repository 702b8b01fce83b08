// JSON text that comes from outside (the per-user files, the version document, the
// web page's messages) read with a bound on nesting, and JSON written strictly.
//
// JUCE's parser and juce::var's copy, compare and destroy all recurse once per level
// of nesting, so a small file of nested brackets would overflow the stack wherever it
// is read. Texts nested deeper than kMaxDepth are refused before any parser sees them
// and read as damaged. JUCE's writer puts U+0007 out as "\a", which is not JSON; the
// writer here escapes every control character as \uXXXX and runs in linear time.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::JsonText
{

/** The deepest nesting of arrays and objects read from outside. */
inline constexpr int kMaxDepth = 64;

/**
 * True when no array or object in `text` lies more than `maxDepth` levels deep
 * (a top-level array is one level). Brackets inside strings, escapes included, do not
 * count. One pass over the text, stopping at the first level too deep; says nothing
 * else about whether the text is JSON. [any thread]
 */
bool nestsWithin(std::string_view text, int maxDepth = kMaxDepth);

/** The UTF-8 bytes of `text`, for nestsWithin. */
inline std::string_view bytesOf(const juce::String& text)
{
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

/**
 * Parses `text` with JUCE's parser once the nesting is known to be within
 * kMaxDepth. Empty for malformed or too deeply nested text. [any thread]
 */
std::optional<juce::var> parse(const juce::String& text);

struct Style
{
    bool asciiOnly = true;    // every character outside printable ASCII as \uXXXX
    bool indented = false;    // one member or element a line, two spaces a level
    bool fixedPlaces = false; // numbers with at most 15 decimal places, else the shortest exact form
                              // (a whole double with ".0", so it reads back as a double)
};

/**
 * The JSON text of `value` as UTF-8: '"', '\\' and every control character escaped
 * (controls always as \uXXXX), NaN, infinities, void, undefined, methods and binary
 * data as null. Linear in the size of the result. [any thread]
 */
std::string write(const juce::var& value, Style style);

/** A number with at most 15 decimal places and no trailing zeros ("-0" as "0"). */
std::string fixedNumber(double value);

} // namespace vantrel::JsonText
