// The 14 host parameters: their layout for the host and the once-per-block read
// the audio thread makes of them.
#pragma once

#include "ui/model/HostParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace vantrel::ZovuvozParams
{

// Parameter ids in host order (the table in ui/model/HostParams.h holds every fact of them).
inline constexpr const char* pattern = hostparams::kParams[0].id;
inline constexpr const char* mix = hostparams::kParams[1].id;
inline constexpr const char* smooth = hostparams::kParams[2].id;
inline constexpr const char* midiSelect = hostparams::kParams[3].id;
inline constexpr const char* triggerSync = hostparams::kParams[4].id;
inline constexpr const char* keyHeld = hostparams::kParams[5].id;
inline constexpr const char* freeRun = hostparams::kParams[6].id;
inline constexpr const char* chainOn = hostparams::kParams[7].id;
inline constexpr const char* retrigger = hostparams::kParams[8].id;
inline constexpr const char* band = hostparams::kParams[9].id;
inline constexpr const char* bandSplit = hostparams::kParams[10].id;
inline constexpr const char* hitRestart = hostparams::kParams[11].id;
inline constexpr const char* resample = hostparams::kParams[12].id;
inline constexpr const char* repeatRefresh = hostparams::kParams[13].id;

inline constexpr std::array<const char*, 14> allIds{
    pattern, mix,       smooth, midiSelect, triggerSync, keyHeld,  freeRun,
    chainOn, retrigger, band,   bandSplit,  hitRestart,  resample, repeatRefresh};

/** The skew that puts a range's centre at the given value. */
using hostparams::skewForCentre;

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
