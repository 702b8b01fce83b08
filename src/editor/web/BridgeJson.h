// The text forms of values that cross the web bridge.
//
// Everything travelling between the page and the editor is "json:" followed by
// ASCII-only JSON: a message holding non-ASCII text can be mangled on its way
// through a web view, while \u escapes always arrive intact. The page packs and
// unpacks in exactly the same way (web/src/bridge.js), and a test keeps the two in
// agreement.
#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

namespace vantrel::BridgeJson
{

inline constexpr const char* kPrefix = "json:";

/**
 * One-line JSON with no optional white space. With `asciiOnly`, every character
 * outside printable ASCII is written as \uXXXX (a surrogate pair beyond the basic
 * plane); otherwise only '"', '\\' and control characters are escaped. Numbers get
 * at most 15 decimal places; NaN and infinities are written as null, as are void
 * and undefined values. [any thread]
 */
juce::String write(const juce::var& value, bool asciiOnly);

/** "json:" followed by the ASCII-only JSON of `value`. [any thread] */
juce::String pack(const juce::var& value);

/** A number as the bridge writes it: at most 15 decimal places, no trailing zeros. */
juce::String number(double value);

/**
 * Parses JSON text, joining surrogate pairs. Empty when the text is not valid
 * JSON or nests deeper than JsonText::kMaxDepth. [any thread]
 */
std::optional<juce::var> parse(const juce::String& text);

/**
 * The value a packed string carries; any value that is not a string beginning with
 * "json:", or whose rest does not parse, comes back unchanged. [any thread]
 */
juce::var unpack(const juce::var& value);

/**
 * True when `bytes` are well-formed UTF-8: no stray or missing continuation bytes, no
 * overlong forms, no surrogates, nothing above U+10FFFF. Bytes from outside (the web
 * view's channel, a script's input) are checked with this before they become a
 * juce::String, which trusts its text and can read past the end of a malformed one.
 * [any thread]
 */
bool isUtf8(std::string_view bytes);

} // namespace vantrel::BridgeJson
