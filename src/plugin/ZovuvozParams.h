// The 14 host parameters: their layout for the host and the once-per-block read
// the audio thread makes of them.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace vantrel::ZovuvozParams
{

// Parameter ids in host order.
inline constexpr const char* pattern = "pattern";
inline constexpr const char* mix = "mix";
inline constexpr const char* smooth = "smooth";
inline constexpr const char* midiSelect = "midiSelect";
inline constexpr const char* triggerSync = "triggerSync";
inline constexpr const char* keyHeld = "keyHeld";
inline constexpr const char* freeRun = "freeRun";
inline constexpr const char* chainOn = "chainOn";
inline constexpr const char* retrigger = "retrigger";
inline constexpr const char* band = "band";
inline constexpr const char* bandSplit = "bandSplit";
inline constexpr const char* hitRestart = "hitRestart";
inline constexpr const char* resample = "resample";
inline constexpr const char* repeatRefresh = "repeatRefresh";

inline constexpr std::array<const char*, 14> allIds{
    pattern, mix,       smooth, midiSelect, triggerSync, keyHeld,  freeRun,
    chainOn, retrigger, band,   bandSplit,  hitRestart,  resample, repeatRefresh};

/** The skew that puts a range's centre at the given value. */
float skewForCentre(float start, float end, float centre);

/** Builds the parameters in host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

/** The parameter values one block works with, already rounded and clamped. */
struct BlockValues
{
    int slot = 0;          // 0..11
    float mix = 1.0f;      // 0..1, NaN when the raw value was NaN
    float smoothMs = 4.0f; // NaN when the raw value was NaN
    bool midiSelect = true;
    double syncBeats = 0.0; // 0, 0.25, 0.5, 1, 2 or 4
    bool keyHeld = false;
    bool freeRun = false;
    bool chainOn = false;
    bool retrigger = false;
    int band = 0; // 0 full, 1 highs, 2 lows
    float bandSplitHz = 200.0f;
    int hitRestart = 0;       // 0..3
    int resample = 0;         // 0..2
    int refreshOverride = -1; // -1 as drawn, 0 off, else 16ths
};

/** Reads every parameter through its raw atomic value. */
class Reader
{
public:
    /** Looks up the raw value of every parameter. [message thread, at construction] */
    explicit Reader(juce::AudioProcessorValueTreeState& state);

    /** One read of all parameters. [audio thread] */
    BlockValues read() const noexcept;

private:
    std::array<const std::atomic<float>*, allIds.size()> raw{};
};

/** Rounds to the nearest integer, ties to even, and clamps. */
int roundClamped(float value, int low, int high) noexcept;

} // namespace vantrel::ZovuvozParams
