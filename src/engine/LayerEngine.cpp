#include "engine/LayerEngine.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

void LayerEngine::prepare(double rate, int /*maximumBlock*/, int channels)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    channelCount = std::clamp(channels, 1, kMaxChannels);
    reset();
}

void LayerEngine::reset() noexcept
{
    for (auto& line : delayLine)
        line.fill(0.0f);
    delayPos = 0;
}

void LayerEngine::setSmooth(float milliseconds) noexcept
{
    if (!std::isnan(milliseconds))
        smoothMs = std::clamp(milliseconds, 0.5f, 50.0f);
}

void LayerEngine::setMix(float amount) noexcept
{
    if (!std::isnan(amount))
        mixTarget = std::clamp(amount, 0.0f, 1.0f);
}

void LayerEngine::setBand(int) noexcept {}
void LayerEngine::setBandSplit(float) noexcept {}
void LayerEngine::setResample(int) noexcept {}
void LayerEngine::setRepeatRefresh(int) noexcept {}

void LayerEngine::process(float* const* channels, int numChannels, int numSamples, const Pattern& layer,
                          int slot, const EnginePosition& position) noexcept
{
    const int used = std::min({numChannels, channelCount, kMaxChannels});
    int pos = delayPos;
    for (int ch = 0; ch < used; ++ch)
    {
        auto& line = delayLine[static_cast<std::size_t>(ch)];
        float* data = channels[ch];
        pos = delayPos;
        for (int i = 0; i < numSamples; ++i)
        {
            const float in = data[i];
            data[i] = line[static_cast<std::size_t>(pos)];
            line[static_cast<std::size_t>(pos)] = in;
            pos = (pos + 1) % kLatency;
        }
    }
    delayPos = used > 0 ? pos : (delayPos + numSamples) % kLatency;
    publish(layer, slot, position, numSamples);
}

void LayerEngine::publish(const Pattern& layer, int slot, const EnginePosition& position,
                          int numSamples) noexcept
{
    const double tempo = position.tempo > 0.0 ? std::clamp(position.tempo, 1.0, 999.0) : 120.0;
    const double samplesPerBeat = sampleRate * 60.0 / tempo;
    const double length = layer.beats();
    // The output's last sample plays the song 8 samples behind this segment's end.
    const double x = position.beats + (numSamples - kLatency) / samplesPerBeat;
    const double pass = std::floor(x / length);
    double inPattern = x - pass * length;
    if (inPattern < 0.0 || inPattern >= length)
        inPattern = 0.0;

    display.playing.store(position.playing, std::memory_order_relaxed);
    display.position.store(position.playing ? inPattern : 0.0, std::memory_order_relaxed);
    display.passes.store(static_cast<std::int64_t>(pass), std::memory_order_relaxed);
    display.slot.store(slot, std::memory_order_relaxed);
    display.tempo.store(tempo, std::memory_order_relaxed);
    display.updates.fetch_add(1, std::memory_order_relaxed);
}

} // namespace vantrel
