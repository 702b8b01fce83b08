// Restricts a layer's effect to the highs or the lows of its input: a fourth-order
// Linkwitz-Riley crossover splits the input; the chosen band goes through the
// effect and the other band (the complement) is added back after the mix, delayed
// like everything else by the engine's 8 samples.
#pragma once

#include "engine/SvfStage.h"

#include <array>

namespace vantrel
{

class BandSplit
{
public:
    static constexpr int kMaxChannels = 2;
    static constexpr int kDelay = 8;

    /** Sets rate and channel count (1 or 2) and clears the state. [message thread, from prepareToPlay, while
     * the host does not process] */
    void prepare(double sampleRate, int channels) noexcept;

    /** Full band, crossover and complement delay cleared. [audio thread] */
    void reset() noexcept;

    /** The "band" setting: 0 full, 1 highs, 2 lows (others count as 0). [audio thread] */
    void setBand(int band) noexcept;

    /** Crossover frequency, clamped to 20..5000 Hz and to 0.45 x rate. [audio thread] */
    void setSplit(float hertz) noexcept;

    /**
     * Whether the split may apply: the transport plays and the pattern has a block.
     * When not, the split fades back to full band over 20 ms. [audio thread]
     */
    void setEngaged(bool engaged) noexcept;

    /**
     * One frame: replaces `frame` by the band the effect works on and writes into
     * `complement` the other band of 8 samples earlier, to be added after the mix.
     * [audio thread]
     */
    void process(float* frame, float* complement) noexcept;

    /** True while the split or its fade does anything. [audio thread] */
    bool active() const noexcept { return mode != 0 || (engaged ? band : 0) != 0 || fade > 0.0; }

    /** True when the complement delay holds only zeros (nothing to add). [audio thread] */
    bool complementSilent() const noexcept { return silentFor >= kDelay; }

private:
    // Both channels side by side in one SSE2 (x86-64) or NEON (ARM64) register: each
    // lane does what a channel's scalar code would, so the bits are the same.
    typedef double Pair __attribute__((vector_size(16)));

    struct Stage
    {
        Pair s1{};
        Pair s2{};
    };

    void clearCrossover() noexcept;

    double rate = 44100.0;
    int channelCount = 1;
    int band = 0;
    bool engaged = false;
    int mode = 0;
    double fade = 0.0;
    double fadeStep = 1.0 / 882.0;
    float splitHz = 200.0f;
    SvfCoefficients coefficients;
    double coefficientsHz = -1.0; // the frequency and rate the coefficients were made for
    double coefficientsRate = -1.0;

    std::array<Stage, 3> stages{}; // first, low second, high second; both channels each
    bool crossoverDirty = false;   // stages hold something since cleared
    std::array<std::array<float, kDelay>, kMaxChannels> ring{};
    int ringPos = 0;
    int silentFor = kDelay;
};

} // namespace vantrel
