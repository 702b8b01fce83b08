// The version document the update check fetches, read leniently within a document
// that must be whole: only the keys it knows, with values of the expected type, are
// taken and everything else is skipped, but a text that is not one well-formed JSON
// object (cut short, malformed, nested deeper than JsonText::kMaxDepth) is no
// document at all.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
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

/**
 * Scans `text` (UTF-8) as a JSON object with the keys above. Empty when the text is
 * not one whole JSON object within the nesting limit. [any thread]
 */
std::optional<VersionDocument> scanVersionDocument(std::string_view text);

} // namespace vantrel::UpdateCheck
