// The result of the last update check, kept by the checker's owner and in the
// per-user file "update_check.json" that every instance shares.
#pragma once

#include <juce_core/juce_core.h>

namespace vantrel::UpdateCheck
{

struct Cache
{
    juce::int64 lastCheckedAtMs = 0; // when the last check finished, ms since 1970; 0: never
    bool updateAvailable = false;
    juce::String remoteVersion;
    juce::String notes;
    juce::String downloadUrl; // empty unless it passes Links::isOpenable
    juce::String newsId;
    juce::String newsText;
    juce::String newsUrl;       // empty unless it passes Links::isOpenable
    juce::int64 newsEndsMs = 0; // when the news stops showing; 0: never shows

    /** True while the news item has an id and a text and `nowMs` is before its end. */
    bool hasCurrentNews(juce::int64 nowMs) const noexcept;

    /** The file's object: exactly the nine keys, in field order. */
    juce::var toVar() const;
    /**
     * Reads the file's object; missing keys or keys of the wrong type keep their
     * defaults, texts are cut to kMaxTextLength and links failing Links::isOpenable are
     * left empty.
     */
    static Cache fromVar(const juce::var& object);

    bool operator==(const Cache&) const = default;
};

inline constexpr const char* kCacheFileName = "update_check.json";

/**
 * The most characters kept of each text a version document or the cache file gives
 * (version, notes, news id, text and end): more than a person reads in a notice, far
 * less than the document's size limit, so no text can slow the editors down.
 */
inline constexpr int kMaxTextLength = 4000;

/** `text` cut to kMaxTextLength characters (whole code points). [any thread] */
juce::String capText(const juce::String& text);

/**
 * Reads the cache file; a missing, unreadable or malformed file gives an empty
 * record. Serialised with every other read and write of a cache file in the
 * process. [any thread]
 */
Cache loadCache(const juce::File& file);

/** Writes the cache file through a temporary file, under the same lock. [any thread] */
bool saveCache(const juce::File& file, const Cache& cache);

} // namespace vantrel::UpdateCheck
