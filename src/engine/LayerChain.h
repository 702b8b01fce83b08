// The four layer engines of a slot in series: layer k's engine processes what layer
// k-1's engine put out, with the slot's layer k (an empty pattern where the slot has
// none). Each engine adds 8 samples of latency, so layer k plays its pattern 8 x k
// samples' worth of beats earlier than layer 0 to stay in time at the output.
#pragma once

#include "engine/LayerEngine.h"
#include "ui/model/Pattern.h"

#include <array>

namespace vantrel
{

class LayerChain
{
public:
    static constexpr int kLayers = kMaxLayers;
    static constexpr int kLatency = kLayers * LayerEngine::kLatency;

    /** Sizes every engine. [message thread, from prepareToPlay, while the host does not process] */
    void prepare(double sampleRate, int maximumBlock, int channels);

    /** Resets every engine; cheap. [any thread, not while processing] */
    void reset() noexcept;

    /** Hands the settings to every engine; read from the parameters once per block. [audio thread] */
    void apply(const EngineSettings& settings) noexcept;

    /**
     * Processes numSamples samples of up to two channels in place with every layer of
     * `slot` (its own blocks are layer 0, its further layers 1..3). slotIndex is -1
     * for a Dry chain step. `position` is layer 0's: the song position, in beats,
     * that the first sample of the segment plays. [audio thread]
     */
    void process(float* const* channels, int numChannels, int numSamples, const Pattern& slot, int slotIndex,
                 const EnginePosition& position) noexcept;

    /** One layer's engine, for its published values and derived lengths. [any thread] */
    const LayerEngine& engine(int layer) const noexcept;

private:
    static_assert(kLayers == kSeriesLayers);

    std::array<LayerEngine, kLayers> engines;
    QuietSeriesFunction idleSeries = portableQuietSeries();
    double sampleRate = 44100.0;
    Pattern empty;              // an absent layer
    EngineSettings lastApplied; // what every engine was last given, once `applied`
    bool applied = false;
};

} // namespace vantrel
