// Renders test signals through a LayerEngine the way the processor does: in host
// blocks of a chosen size, with the song position of each block's first sample.
#pragma once

#include "engine/LayerEngine.h"
#include "ui/model/PatternText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test
{

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;

    explicit Stereo(std::size_t n = 0) : left(n), right(n) {}
    std::size_t size() const { return left.size(); }
};

inline Pattern patternFrom(const std::string& text)
{
    auto pattern = parsePattern(text);
    EXPECT_TRUE(pattern.has_value()) << text;
    return pattern ? *pattern : Pattern{};
}

/** A deterministic test signal: two sines and a little noise, different per channel. */
inline Stereo testSignal(std::size_t n, double rate = 48000.0)
{
    Stereo s(n);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = ((seed >> 8) / 16777216.0 - 0.5) * 0.05;
        const double t = static_cast<double>(i) / rate;
        s.left[i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 220.0 * t) + noise);
        s.right[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 331.0 * t + 1.0) - noise);
    }
    return s;
}

struct RenderSettings
{
    double rate = 48000.0;
    double tempo = 120.0;
    int blockSize = 512;
    int maxBlock = 4096;
    bool playing = true;
    double startBeats = 0.0; // song position of the first sample
    float smoothMs = 4.0f;
    int resample = 0;
    int refresh = -1;
    float mix = 1.0f;
    int band = 0;
    float split = 200.0f;
};

/** The largest sample-to-sample step of the left channel, and where it is. */
inline std::pair<double, std::size_t> largestStep(const Stereo& s)
{
    double largest = 0.0;
    std::size_t where = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
    {
        const double step = std::abs(static_cast<double>(s.left[i]) - s.left[i - 1]);
        if (step > largest)
        {
            largest = step;
            where = i;
        }
    }
    return {largest, where};
}

/** Renders `input` through one engine with `layer`; the engine is prepared fresh. */
inline Stereo render(const Stereo& input, const Pattern& layer, const RenderSettings& settings)
{
    LayerEngine engine;
    engine.prepare(settings.rate, settings.maxBlock, 2);
    engine.apply({settings.smoothMs, settings.mix, settings.band, settings.split, settings.resample,
                  settings.refresh});
    engine.reset();
    Stereo out = input;
    const double samplesPerBeat = settings.rate * 60.0 / settings.tempo;
    for (std::size_t done = 0; done < out.size();)
    {
        const int n = static_cast<int>(std::min<std::size_t>(settings.blockSize, out.size() - done));
        float* channels[2] = {out.left.data() + done, out.right.data() + done};
        EnginePosition position;
        position.playing = settings.playing;
        position.tempo = settings.tempo;
        position.beats = settings.startBeats + static_cast<double>(done) / samplesPerBeat;
        engine.process(channels, 2, n, layer, 0, position);
        done += static_cast<std::size_t>(n);
    }
    return out;
}

} // namespace vantrel::test
