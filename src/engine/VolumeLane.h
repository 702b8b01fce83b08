// The volume lane of one layer engine: follows the volume blocks (shapes and drawn
// curves), slews the gain so no edge clicks, and crossfades when a block changes.
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel
{

/** The gains of the volume lane at one sample. */
struct VolumeGains
{
    float current = 1.0f;  // the current voice's gain
    float outgoing = 1.0f; // the outgoing voice's gain (equal to current when not fading)
    float weight = 1.0f;   // share of the current voice, 0.5 - 0.5 cos(pi (1 - r / dipLen))
    float mixed = 1.0f;    // outgoing + (current - outgoing) x weight: what the wet sample gets
};

class VolumeLane
{
public:
    /** Sets the rate the 2 ms slew is measured in. [message thread, from prepareToPlay, while the host does
     * not process] */
    void prepare(double sampleRate) noexcept;

    /** Back to no block, gain 1, no crossfade. [audio thread] */
    void reset() noexcept;

    /** Length of the crossfade at a block change, in samples (the engine's dipLen). [audio thread] */
    void setCrossfadeLength(int samples) noexcept;

    /**
     * Starts a voice for a volume-lane block ("mute" or "drawn"; the curve is copied
     * for drawn blocks, ignored otherwise) entered at startProgress, blockBeats long
     * and blockSamples (>= 1) long. The old voice fades out over the crossfade length
     * when `crossfade` is set (false when a time-lane restart without crossfade hides
     * the change). Its gain starts at the shape's value. [audio thread]
     */
    void start(const Block& block, const Curve& curve, double startProgress, double blockBeats,
               double blockSamples, bool crossfade) noexcept;

    /** Starts the "no block" voice (gain target 1), e.g. at a block's end or when stopped. [audio thread] */
    void startNone(bool crossfade) noexcept;

    /** Advances one sample and returns the gains for it. [audio thread] */
    VolumeGains next() noexcept
    {
        if (neutral())
            return {}; // no block and nothing fading: unity throughout
        return nextShaped();
    }

    /** True with no block, no crossfade and a gain of exactly 1: the lane does nothing. [audio thread] */
    bool neutral() const noexcept { return !voice.active && fadeLeft == 0 && voice.gain == 1.0f; }

private:
    struct Voice
    {
        bool active = false; // false: no block, target 1
        bool drawn = false;
        int shape = 0;
        Curve curve{};
        double startProgress = 0.0;
        double beats = 0.0;
        double samples = 1.0;
        double elapsed = 0.0;
        float gain = 1.0f;

        double target() const noexcept;
    };

    VolumeGains nextShaped() noexcept;
    void advance(Voice& voice) const noexcept;
    void retire(bool crossfade) noexcept;

    double rate = 44100.0;
    float slewStep = 1.0f / 88.2f;
    int fadeLength = 176;
    int fadeLeft = 0;
    float heard = 1.0f; // the mixed gain of the last sample of a crossfade
    Voice voice;
    Voice outgoing;
};

} // namespace vantrel
