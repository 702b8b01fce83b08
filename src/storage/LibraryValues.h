// What each list of the user library accepts as a value, and the form it is stored in.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vantrel::LibraryValues
{

/** A colour of exactly seven characters: "#" and six hexadecimal digits. */
bool isColour(const juce::String& text);

/**
 * A repeat rhythm: 1 to 16 lengths in 16th notes separated by white space, each
 * written with digits and at most one decimal point, above 0, at most 32 and a
 * whole number of twelfths of a 16th ("3 3 2", "1.5 0.25").
 */
bool isRhythm(const juce::String& text);

/** A slot text that parses. */
bool isPattern(const juce::String& text);
/** A curve text that parses. */
bool isCurve(const juce::String& text);

/** The canonical text of a valid slot text, or empty. */
std::optional<juce::String> canonicalPattern(const juce::String& text);
/** The canonical text of a valid snippet text, or empty. */
std::optional<juce::String> canonicalSnippet(const juce::String& text);

/** True when both texts are valid slot texts of equal patterns. */
bool samePattern(const juce::String& a, const juce::String& b);

} // namespace vantrel::LibraryValues
