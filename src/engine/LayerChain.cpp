#include "engine/LayerChain.h"

#include <algorithm>

namespace vantrel
{

void LayerChain::prepare(double rate, int maximumBlock, int channels)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    for (auto& engine : engines)
        engine.prepare(sampleRate, std::max(1, maximumBlock), channels);
}

void LayerChain::reset() noexcept
{
    for (auto& engine : engines)
        engine.reset();
}

void LayerChain::apply(const EngineSettings& settings) noexcept
{
    for (auto& engine : engines)
        engine.apply(settings);
}

void LayerChain::process(float* const* channels, int numChannels, int numSamples, const Pattern& slot,
                         int slotIndex, const EnginePosition& position) noexcept
{
    const double beatsPerSample = position.tempo / 60.0 / sampleRate;
    for (int k = 0; k < kLayers; ++k)
    {
        const Pattern* layer = &empty;
        if (k == 0)
            layer = &slot;
        else if (static_cast<std::size_t>(k - 1) < slot.layers.size())
            layer = &slot.layers[static_cast<std::size_t>(k - 1)];
        EnginePosition moved = position;
        moved.beats = position.beats - LayerEngine::kLatency * k * beatsPerSample;
        engines[static_cast<std::size_t>(k)].process(channels, numChannels, numSamples, *layer, slotIndex,
                                                     moved);
    }
}

const LayerEngine& LayerChain::engine(int layer) const noexcept
{
    return engines[static_cast<std::size_t>(std::clamp(layer, 0, kLayers - 1))];
}

} // namespace vantrel
