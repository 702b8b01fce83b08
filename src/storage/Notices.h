// The notices line under the pattern: the tips of the day and the rules that decide
// which notice shows. Pure functions over the notices object kept in the UI settings,
// so both editors show the same thing.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace vantrel::Notices
{

/** The tips of the day, index 0 first. */
inline constexpr std::array<const char*, 14> kTips{
    "Send MIDI notes to the track to switch patterns: C picks pattern 1, C# pattern 2, up to B for 12, in "
    "any octave.",
    "In a DAW that doesn't send MIDI to effects, automate the Pattern parameter to switch patterns instead.",
    "Band plays the effect only above or below a split, so the kick and sub stay where they are.",
    "Resample changes how slowed sound is read: Vintage is steppy like an old sampler, Warm gets darker the "
    "slower it plays.",
    "Press Preview while your DAW is stopped to hear a drum loop through the pattern.",
    "Chain plays patterns one after another, switching on bar lines.",
    "The dice makes a new pattern from beats in this category's patterns. Vary makes two small changes to "
    "the "
    "one you have.",
    "Hold Shift while you drag a block to move it off the grid lines.",
    "Select blocks and set Plays to have them play only some of the time, such as 1 in 4.",
    "Hits restart the pattern (in Settings) starts it from the top on each kick or snare.",
    "Smooth sets how long the fade is at each jump, so repeats don't click.",
    "Copy a whole pattern from the pattern menu and paste it into another pattern or another project.",
    "Keep playing when the host stops (in Settings) runs at the host's tempo, so live input plays through "
    "it.",
    "Mix sets how much of the effect you hear over the dry sound.",
};

inline constexpr int kTipCount = static_cast<int>(kTips.size());

/** True for the five keys a page may set. */
bool isNoticeKey(const juce::String& key);

/** A switch ("tips" or "news") is on unless it holds false. */
bool isOn(const juce::var& notices, const char* key);

/** The local date of `t` as year, month and day joined by "-", no leading zeros ("2025-6-1"). */
juce::String dayText(juce::Time t);

/** The tip after `index` modulo the tip count (after -1 when `index` is not an integer). */
int tipAfter(const juce::var& index);

/**
 * The tip to pick for a page opening at `now`, or empty when tips are off or a tip
 * was already picked that day. The caller stores "tipDay" and "tipIndex".
 */
std::optional<int> pickTip(const juce::var& notices, juce::Time now);

/** True when the news item `newsId` was the one the user closed. */
bool isDismissed(const juce::var& notices, const juce::String& newsId);

/** The value "dismissed" takes when the user closes the news item `newsId`. */
juce::String dismissedValue(const juce::String& newsId);

enum class Kind
{
    none,
    news,
    tip
};

/**
 * Which notice shows: the news when news is on, a news item is current and it was
 * not dismissed; else the tip when tips are on and one was picked; else none.
 */
Kind choose(const juce::var& notices, bool newsIsCurrent, const juce::String& newsId, bool tipPicked);

} // namespace vantrel::Notices
