// Renders one layer of the playing slot onto its input. Four run in series; each
// adds exactly 8 samples of latency, so the processor reports 4 x 8 = 32.
#pragma once

#include "engine/PublishedValues.h"
#include "ui/model/Pattern.h"

#include <array>
#include <vector>

namespace vantrel
{

/** Where the host's transport is at the first sample of a segment. */
struct EnginePosition
{
    bool playing = false;
    double beats = 0.0; // song position in beats, already moved back for this layer
    double tempo = 120.0;
};

class LayerEngine
{
public:
    static constexpr int kLatency = 8;
    static constexpr int kMaxChannels = 2;

    /** Sizes every buffer; the only place that allocates. [audio thread, from prepareToPlay] */
    void prepare(double sampleRate, int maximumBlock, int channels);

    /** Clears delay lines, voices and clock memory. [audio thread] */
    void reset() noexcept;

    /** Settings read from the host parameters once per block. [audio thread] */
    void setSmooth(float milliseconds) noexcept;
    void setMix(float amount) noexcept; // 0..1; NaN keeps the previous target
    void setBand(int band) noexcept;    // 0 full, 1 highs, 2 lows
    void setBandSplit(float hertz) noexcept;
    void setResample(int mode) noexcept;            // 0 Clean, 1 Vintage, 2 Warm
    void setRepeatRefresh(int sixteenths) noexcept; // -1 as drawn, 0 off, else 16ths

    /**
     * Processes numSamples samples of up to two channels in place with one layer of
     * the playing slot. slot is -1 for a Dry chain step. [audio thread]
     */
    void process(float* const* channels, int numChannels, int numSamples, const Pattern& layer, int slot,
                 const EnginePosition& position) noexcept;

    /** Values the editors poll. [any thread] */
    const EnginePublished& published() const noexcept { return display; }

private:
    void publish(const Pattern& layer, int slot, const EnginePosition& position, int numSamples) noexcept;

    double sampleRate = 44100.0;
    int channelCount = 1;
    float mixTarget = 1.0f;
    float smoothMs = 4.0f;

    // The 8-sample delay of each channel: a ring of exactly kLatency samples.
    std::array<std::array<float, kLatency>, kMaxChannels> delayLine{};
    int delayPos = 0;

    EnginePublished display;
};

} // namespace vantrel
