// The filter lane of one layer engine: a zero-delay-feedback state-variable filter
// (low-pass, high-pass, band-pass, notch), crush, drive and destroy, faded in and
// out by an on-amount so that starting, stopping and changing kind never clicks.
#pragma once

#include "engine/SvfStage.h"
#include "ui/model/FilterShapes.h"

#include <array>

namespace vantrel
{

class FilterLane
{
public:
    static constexpr int kMaxChannels = 2;

    /** Sets rate and channel count (1 or 2) and clears the state. [message thread, from prepareToPlay, while
     * the host does not process] */
    void prepare(double sampleRate, int channels) noexcept;

    /** Filter off, states cleared. [audio thread] */
    void reset() noexcept;

    /** Samples the on-amount takes to fade fully in or out (the engine's jumpDip). [audio thread] */
    void setFadeLength(int samples) noexcept;

    /**
     * Filters one frame (one sample per channel) in place. `setting` is what the
     * sounding filter block asks for at this sample (filterBlockAt), or null when no
     * filter block sounds. [audio thread]
     */
    void process(float* frame, const shapes::FilterSetting* setting) noexcept;

    /** True when the filter is faded out and nothing asks for it: frames pass untouched. [audio thread] */
    bool off() const noexcept { return onAmount <= 0.0f && onTarget <= 0.0f; }

private:
    void take(const shapes::FilterSetting& setting, double logFrequency) noexcept;
    void clearStates() noexcept;
    void derive() noexcept;
    void filterFrame(float* frame, double wet) noexcept;
    void shapeFrame(float* frame, double wet) noexcept;

    double rate = 44100.0;
    int channelCount = 1;
    float fadeStep = 1.0f / 88.0f;
    double glide = 0.0;         // one-pole factor of the 4 ms parameter smoothing
    double followerDecay = 0.0; // peak follower's fall per sample (50 ms)

    float onAmount = 0.0f;
    float onTarget = 0.0f;
    int kind = shapes::filterLowPass;
    double logFrequency = 0.0;
    double q = 0.707;
    double amount = 1.0;

    bool dirty = false; // states hold something since the last clear

    // The setting's frequency last asked for and its log, clamped to the usable range.
    double askedFrequency = -1.0;
    double askedLog = 0.0;

    /** Values derived from logFrequency, q and kind; recomputed when one of them moves. */
    struct Derived
    {
        double logFrequency = -1.0;
        double q = -1.0;
        int kind = -1;
        SvfCoefficients svf;
        double peak = 1.0;      // resonant peak the low-pass and high-pass are divided by
        double drive = 0.0;     // drive amount c of drive and destroy
        double driveNorm = 0.0; // 1 / tanh(c)
        bool holdEverySample = true;
        double holdStep = 1.0; // hold rate over sample rate
        double quantum = 0.5;  // step the held value is rounded to
    };
    Derived derived;

    std::array<double, kMaxChannels> s1{}; // integrator states of the filter
    std::array<double, kMaxChannels> s2{};
    std::array<float, kMaxChannels> follower{}; // peak followers of crush, drive, destroy
    std::array<float, kMaxChannels> held{};     // sample-and-hold values
    double holdPhase = 0.0;
    bool holdPrimed = false;
};

} // namespace vantrel
