#include "engine/LayerChain.h"

#include "engine/FlushDenormals.h"

#include <algorithm>
#include <cstring>

namespace vantrel
{

void LayerChain::prepare(double rate, int maximumBlock, int channels)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    for (auto& engine : engines)
        engine.prepare(sampleRate, std::max(1, maximumBlock), channels);
    idleSeries = fastestQuietSeries();
    applied = false;
}

void LayerChain::reset() noexcept
{
    for (auto& engine : engines)
        engine.reset();
}

void LayerChain::apply(const EngineSettings& settings) noexcept
{
    // Applying is idempotent, and the host's parameters seldom move: the same settings
    // as last time (to the bit, NaNs included) change nothing in any engine.
    static_assert(sizeof(EngineSettings) == 6 * 4, "compared as plain bytes: no padding");
    if (applied && std::memcmp(&settings, &lastApplied, sizeof settings) == 0)
        return;
    for (auto& engine : engines)
        engine.apply(settings);
    lastApplied = settings;
    applied = true;
}

void LayerChain::process(float* const* channels, int numChannels, int numSamples, const Pattern& slot,
                         int slotIndex, const EnginePosition& position) noexcept
{
    const ScopedFlushDenormals noDenormals;
    const double beatsPerSample = position.tempo / 60.0 / sampleRate;
    std::array<const Pattern*, kLayers> layers{};
    bool allIdle = true;
    for (int k = 0; k < kLayers; ++k)
    {
        const Pattern* layer = &empty;
        if (k == 0)
            layer = &slot;
        else if (static_cast<std::size_t>(k - 1) < slot.layers.size())
            layer = &slot.layers[static_cast<std::size_t>(k - 1)];
        layers[static_cast<std::size_t>(k)] = layer;
        EnginePosition moved = position;
        moved.beats = position.beats - LayerEngine::kLatency * k * beatsPerSample;
        // Each engine only takes its position here; the audio passes through them below.
        allIdle =
            engines[static_cast<std::size_t>(k)].begin(numChannels, numSamples, *layer, moved) && allIdle;
    }
    // An empty slot, or one whose blocks have all faded out, leaves all four layers idle:
    // they then take one pass over the block instead of four.
    if (allIdle)
    {
        LayerEngine::processIdleSeries(engines, idleSeries, channels, numSamples, slotIndex);
        return;
    }
    for (int k = 0; k < kLayers; ++k)
        engines[static_cast<std::size_t>(k)].finish(channels, numSamples,
                                                    *layers[static_cast<std::size_t>(k)], slotIndex);
}

const LayerEngine& LayerChain::engine(int layer) const noexcept
{
    return engines[static_cast<std::size_t>(std::clamp(layer, 0, kLayers - 1))];
}

} // namespace vantrel
