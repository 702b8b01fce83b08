// How a time-lane block moves through the audio: the read advance and the gain of
// every time mode and variant as pure functions of the samples elapsed in the block.
//
// The engine plays with these, and the editors draw block glyphs and the time line
// with the same functions, so what is drawn is what is heard. Positions are in
// samples of the block's own time; the read position is the block's start plus the
// advance, and the lag behind the input is elapsed - advance.
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel::shapes
{

/** x^2 (3 - 2x) with x clamped to 0..1. */
double smoothstep(double x) noexcept;

/** Gain of a playback speed: silent below 0.03, full from 0.15 up. */
double speedGain(double speed) noexcept;

// Variant values (an index out of range reads as the mode's default variant).
double repeatSliceBeats(int variant) noexcept; // beats of the slice that repeats
double reverseSpeed(int variant) noexcept;
double scratchPeriodBeats(int variant) noexcept;
/** The power p = 2^(2 w) of a stop or start curve with shape value w. */
double stopStartPower(int variant) noexcept;
/** Playback speed of a Speed block: its typed speed, else its variant's. */
double blockSpeed(const Block& block) noexcept;
/** True when a Speed block keeps the input's pitch. */
bool blockKeepsPitch(const Block& block) noexcept;

/** Repeat slice in samples: the variant's beats at Q samples per beat, at least 32. */
long long repeatSliceSamples(int variant, double samplesPerBeat) noexcept;

/** A tape-style Speed block: glides from its start speed into its speed and lands in time. */
struct TapePlan
{
    double speed = 1.0;      // the block's speed
    double glideStart = 1.0; // speed the glide starts from
    double glideLength = 0;  // samples, 0 for no glide
    double landing = 0;      // offset that makes a fast block arrive at "now" at its end
};

/**
 * Plans a Speed block with u samples left in it at Q samples per beat. Tape blocks glide
 * for a quarter beat or half the remaining block, whichever is shorter; keep-pitch
 * blocks do not glide.
 */
TapePlan planSpeed(double speed, bool keepPitch, double glideStart, double remaining,
                   double samplesPerBeat) noexcept;
/** Advance of a Speed block after t samples (never ahead of the input). */
double speedAdvance(const TapePlan& plan, double t) noexcept;
/** Playback speed at t: the glide value while gliding, else the block's speed. */
double speedAt(const TapePlan& plan, double t) noexcept;

/** Reverse: plays backwards from the block's start at the given speed. */
inline double reverseAdvance(double speed, double t) noexcept
{
    return -speed * t;
}

/** Stop: slows to a halt across the block (L samples, entered at progress b). */
double stopAdvance(double t, double blockSamples, double startProgress, double power) noexcept;
double stopGain(double t, double blockSamples, double startProgress, double power) noexcept;
/** Start: speeds up from a halt across the block, then plays on at speed 1. */
double startAdvance(double t, double blockSamples, double startProgress, double power) noexcept;
double startGain(double t, double blockSamples, double startProgress, double power) noexcept;

/** Scratch angular rate for a period of the variant at Q samples per beat. */
double scratchOmega(int variant, double samplesPerBeat) noexcept;
/** Scratch: a sine-shaped back and forth around the block's start. */
double scratchAdvance(double omega, double t) noexcept;
/** Silent around the scratch's turning points. */
double scratchGain(double omega, double t) noexcept;

/** A custom curve's lag (fraction of the block) and its playback speed at a progress. */
struct CurveLag
{
    double lag = 0;   // how far behind the input, as a fraction of the block
    double speed = 1; // 1 - d(lag)/d(time)
};

/**
 * Lag of a custom curve at progress x (0..1) of a block of blockBeats beats, with
 * msPerBeat for fine (millisecond) curves and refreshFraction (0 for none) for curves
 * that take a new slice every so often.
 */
CurveLag customLag(const Curve& curve, double x, double blockBeats, double msPerBeat,
                   double refreshFraction) noexcept;

} // namespace vantrel::shapes
