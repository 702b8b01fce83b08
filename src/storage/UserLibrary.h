// The user pattern library: patterns, saved blocks, block categories, gates, curves
// and rhythms the user keeps across projects, in "user_presets.json" in the
// per-user folder.
//
// Every instance of the plug-in on the machine shares the file and nothing else:
// each change takes the file's write lock, re-reads the file, applies itself and
// rewrites the whole file through a temporary file, so instances saving at the same
// moment never lose each other's entries and a reader never sees a half-written file.
//
// Other versions of the plug-in share the file too. What this version cannot read
// (entries it rejects, keys it does not know, a list in another form, a newer
// "version") is not offered in the lists but is written back unchanged.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel
{

class UserLibrary
{
public:
    enum class List
    {
        patterns,
        blocks,
        blockCategories,
        gates,
        curves,
        rhythms
    };
    static constexpr int kListCount = 6;
    static constexpr std::array<List, kListCount> kLists{List::patterns, List::blocks, List::blockCategories,
                                                         List::gates,    List::curves, List::rhythms};

    static constexpr int kMaxNameLength = 40;
    static constexpr const char* kFileName = "user_presets.json";
    static constexpr const char* kMyPatterns = "My patterns";

    /** How a list appears in the file and on the web bridge. */
    struct ListInfo
    {
        const char* fileKey;   // "blockCategories"
        const char* bridgeKey; // "blockcats"
        const char* valueKey;  // "colour"
        bool hasCategory;      // patterns and blocks only
    };
    static const ListInfo& info(List list) noexcept;

    /** The list a bridge kind ("patterns", "blockcats", ...) names, or empty. */
    static std::optional<List> listForBridgeKey(const juce::String& kind);

    struct Entry
    {
        juce::String name;
        juce::String value;
        juce::String category;           // empty for "My patterns" and for lists without categories
        juce::NamedValueSet otherKeys{}; // keys of the file's entry this version does not read

        bool operator==(const Entry&) const = default;
    };

    /** A library kept in `file`, loaded at once. [message thread] */
    explicit UserLibrary(juce::File file = defaultFile());

    /** "user_presets.json" in the per-user folder. [any thread] */
    static juce::File defaultFile();

    /**
     * Rebuilds all six lists from the file. A missing, unreadable or malformed file
     * gives empty lists; entries this version cannot read are left out of the lists
     * one by one and kept to be written back as they are. [message thread]
     */
    void load();

    /**
     * Re-reads the file, then adds `value` under `name` (trimmed, cut to 40
     * characters; an entry with the same name ignoring case, in any script, is
     * replaced in place, keeping the keys of it this version does not read)
     * and rewrites the file. Patterns, gates and blocks are stored in their canonical
     * text. False, with nothing written, for an empty name or a value the list does
     * not accept; false when the write fails, and the lists then show what the file
     * holds. [message thread]
     */
    bool save(List list, const juce::String& name, const juce::String& value,
              const juce::String& category = {});

    /**
     * Re-reads the file, drops the entry named `name` (ignoring case) and rewrites
     * the file. True when an entry was removed and written. [message thread]
     */
    bool remove(List list, const juce::String& name);

    /** The list as it stands, sorted by name in natural order. [message thread] */
    const std::vector<Entry>& entries(List list) const noexcept;

    /** The name of a saved pattern equal to `patternText`, or empty. [message thread] */
    std::optional<juce::String> findPatternName(const juce::String& patternText) const;

    /**
     * The name offered when the user saves `patternText`: the equal saved pattern's
     * name, else "My pattern " and the number of saved patterns plus one (counting
     * on while that name is taken). [message thread]
     */
    juce::String offeredPatternName(const juce::String& patternText) const;

    /**
     * The category offered: the equal saved pattern's, else `shownCategory`, else
     * "My patterns". [message thread]
     */
    juce::String offeredPatternCategory(const juce::String& patternText,
                                        const juce::String& shownCategory) const;

    /**
     * The library as the web page reads it: per bridge key an array of
     * {"name", "text"} objects, with "category" when it is not empty. [message thread]
     */
    juce::var toBridgeObject() const;

    const juce::File& getFile() const noexcept { return file; }

    /** The file's last-write time in ms since 1970, 0 when it is missing. [message thread] */
    juce::int64 fileTimeMs() const;

    /** Trims `text`, cuts it to 40 characters and trims what is left. */
    static juce::String cleanName(const juce::String& text);

private:
    using Lists = std::array<std::vector<Entry>, kListCount>;

    /** What the file holds for one list that this version cannot read. */
    struct Unreadable
    {
        std::vector<juce::var> elements; // array elements rejected on load, as written
        juce::var listValue;             // the list's value when it is not an array
    };

    /** Applies `change` to freshly loaded lists and writes them, under the file's write lock. */
    bool change(const std::function<bool(Lists&)>& change);
    bool write(const Lists& next);
    juce::var fileObject(const Lists& next) const;

    juce::File file;
    Lists lists;
    std::array<Unreadable, kListCount> unreadable;
    juce::var fileVersion;    // the file's "version" when it is newer than ours, else 1
    juce::var otherKeys;      // root keys the file held beyond ours, written back unchanged
    bool fileDamaged = false; // the file exists but is not a JSON object
};

} // namespace vantrel
