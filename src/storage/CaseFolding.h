// Case-insensitive comparison of the names people give library entries, in any
// script: "CAFÉ" and "Café" are one name, and so are "ΣΟΦΊΑ" and "σοφία".
#pragma once

#include <juce_core/juce_core.h>

namespace vantrel::CaseFolding
{

/**
 * The text with every character mapped through its upper and then its lower case
 * (Unicode's one-to-one case mappings), so that all case forms of a letter fold to
 * one. Mappings that change the length of a text (German ß to SS) are not applied.
 * [any thread]
 */
juce::String fold(const juce::String& text);

/** True when the two texts are equal after folding. [any thread] */
bool sameIgnoringCase(const juce::String& a, const juce::String& b);

/** Natural order (runs of digits compared as numbers) of the folded texts. [any thread] */
int compareNatural(const juce::String& a, const juce::String& b);

} // namespace vantrel::CaseFolding
