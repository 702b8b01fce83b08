// The editor's own per-user settings: its size factor and the notices line's state.
//
// One copy per process (`UiSettings::shared`), loaded the first time an editor or
// bridge call needs it; every instance in the process reads and writes that copy.
// Every change re-reads "ui_settings.json" under the file's write lock, applies that
// one change and writes the file at once, so what another process (a second host)
// changed in between is kept. Nothing here belongs to a project's saved state.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace vantrel
{

class UiSettings
{
public:
    static constexpr float kMinScale = 0.75f;
    static constexpr float kMaxScale = 1.5f;
    static constexpr int kMaxNoticeTextLength = 200;
    static constexpr const char* kFileName = "ui_settings.json";

    /** Loads the settings from `file`; a missing or malformed file gives the defaults. */
    explicit UiSettings(juce::File file);

    /**
     * The process-wide settings, loaded from the per-user folder on first use
     * (thread-safe static initialisation). [message thread]
     */
    static UiSettings& shared();

    /** "ui_settings.json" in the per-user folder. [any thread] */
    static juce::File defaultFile();

    /** The editor's size factor, within 0.75..1.5. [message thread] */
    float getScale() const noexcept { return scale; }

    /** A deep copy of the notices object. [message thread] */
    juce::var getNotices() const;

    /** Clamps `newScale` to 0.75..1.5 (NaN reads as 0.75), keeps it and saves. [message thread] */
    void setScale(float newScale);

    /**
     * Sets one notice key ("tips", "news", "tipDay", "tipIndex" or "dismissed") to a
     * bool, integer, number or string (strings cut to 200 characters) and saves.
     * Any other key or value type changes nothing and is not written; the result
     * says whether the value was taken. [message thread]
     */
    bool setNotice(const juce::String& key, const juce::var& value);

    /**
     * The tip of the day for a page or editor opening at `now`: when tips are on and
     * no tip was picked today, the tip after the last one shown is picked, and
     * "tipDay" and "tipIndex" are stored. Empty when no tip shows this time.
     * [message thread]
     */
    std::optional<int> pickTipOfTheDay(juce::Time now);

    /**
     * Writes {"scale", "notices"} (and any other keys the file held) through a
     * temporary file. A failed write is reported but the in-memory settings keep
     * the change. [message thread]
     */
    bool save() const;

    const juce::File& getFile() const noexcept { return file; }

private:
    void load();
    /**
     * Holds the write lock, re-reads the file, runs `change` on what it read and
     * writes when it answers true; false when nothing was written: no change, a failed
     * write or another writer keeping the lock (the change stays in memory).
     * [message thread]
     */
    bool applyAndSave(const std::function<bool()>& change);

    juce::File file;
    float scale = 1.0f;
    juce::var notices;   // always a DynamicObject
    juce::var otherKeys; // keys of the file's root object other than "scale" and "notices"
};

} // namespace vantrel
