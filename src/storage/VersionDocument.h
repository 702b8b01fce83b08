// The version document the update check fetches, read leniently: only the keys it
// knows, with values of the expected type, are taken; everything else is skipped;
// a malformed text stops the scan and keeps what was read before the fault.
#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

namespace vantrel::UpdateCheck
{

struct VersionDocument
{
    bool hasVersion = false; // a "version" string was found
    juce::String version;
    juce::String notes;
    juce::String downloadUrl;
    juce::String newsId;
    juce::String newsText;
    juce::String newsUrl;
    juce::String newsEnds; // ISO 8601 date or date and time
};

/** Scans `text` (UTF-8) as a JSON object with the keys above. [any thread] */
VersionDocument scanVersionDocument(std::string_view text);

} // namespace vantrel::UpdateCheck
