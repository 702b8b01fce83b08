// Version texts as the update check compares them: an optional "v", one to three
// whole numbers separated by ".", and an optional "-" pre-release or "+" build tail.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vantrel::UpdateCheck
{

struct VersionNumber
{
    juce::int64 major = 0;
    juce::int64 minor = 0;
    juce::int64 patch = 0;
    bool preRelease = false; // the text had a "-" tail
};

/**
 * Reads a version text: trimmed, a leading "v" or "V" dropped, cut at the first "-"
 * (marking a pre-release) or "+"; the rest must be one to three runs of digits
 * separated by "." (missing ones count 0). A number that grows past 1,000,000 and
 * then takes another digit makes the text invalid.
 */
std::optional<VersionNumber> parseVersion(const juce::String& text);

/**
 * True when `remote` is a newer version than `local`: a greater (major, minor,
 * patch), or equal numbers with only `local` a pre-release. False when either
 * text is invalid.
 */
bool isNewerVersion(const juce::String& remote, const juce::String& local);

} // namespace vantrel::UpdateCheck
