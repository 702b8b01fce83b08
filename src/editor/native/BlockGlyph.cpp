#include "editor/native/BlockGlyph.h"

#include "ui/model/FilterShapes.h"
#include "ui/model/TimeBlockShape.h"
#include "ui/model/TimeShapes.h"
#include "ui/model/VolumeShapes.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{
namespace
{

constexpr int kTimePoints = 64;
constexpr int kLevelPoints = 256;

/** The read position of a time block at progress u, as a fraction of the block. */
double readPosition(const Block& block, const Pattern& layer, double beats, double u)
{
    switch (block.mode)
    {
    case modeRepeat:
    {
        const double r = shapes::repeatSliceBeats(block.variant) / beats;
        return std::fmod(u, std::min(r, 1.0));
    }
    case modeHalf:
    case modeCustom:
        return u - shapes::timeBlockAt(block, layer, beats, u).lag;
    case modeReverse:
        return -shapes::reverseSpeed(block.variant) * u;
    case modeStop:
    {
        const double e = shapes::stopStartPower(block.variant);
        return u - std::pow(u, e + 1.0) / (e + 1.0);
    }
    case modeStart:
    {
        const double k = 1.0 / shapes::stopStartPower(block.variant) + 1.0;
        return std::pow(u, k) / k;
    }
    case modeScratch:
    {
        const double r = beats / shapes::scratchPeriodBeats(block.variant);
        const double cycles = r < 1.0 ? 1.0 : std::min(r, 8.0);
        return 0.6 * std::sin(2.0 * juce::MathConstants<double>::pi * cycles * u);
    }
    default:
        return u;
    }
}

} // namespace

juce::Path blockGlyph(const Block& block, const Pattern& layer, double beats, juce::Rectangle<float> box)
{
    juce::Path path;
    beats = std::max(beats, 1e-6);
    const float middle = box.getCentreY();
    auto pointAt = [&](double u, double f)
    {
        return juce::Point<float>(box.getX() + static_cast<float>(u) * box.getWidth(),
                                  middle - static_cast<float>(f) * box.getHeight() * 0.5f);
    };

    // Volume and filter blocks: their level across the block, from the same shapes the
    // engine plays (a filter's cutoff on the 20 Hz .. 20 kHz log scale).
    const bool volume = block.mode == modeMute || block.mode == modeDrawn;
    if (volume || block.mode == modeFilter || block.mode == modeFilterDrawn)
    {
        for (int k = 0; k <= kLevelPoints; ++k)
        {
            const double u = static_cast<double>(k) / kLevelPoints;
            const double level =
                volume ? shapes::volumeBlockGain(block, layer, u, u * beats)
                       : shapes::filterLevel(shapes::filterBlockAt(block, layer, u, u * beats).frequency);
            const auto p = pointAt(u, level * 1.4 - 0.7);
            if (k == 0)
                path.startNewSubPath(p);
            else
                path.lineTo(p);
        }
        return path;
    }

    // Time modes: a sawtooth for repeats (a new sub-path where the read falls back)
    // and broken lines where a drawn curve jumps.
    double shift = 0.0;
    if (block.mode == modeHalf && shapes::blockSpeed(block) > 1.0)
        shift = readPosition(block, layer, beats, 1.0) - 1.0; // lands at the block's end
    path.startNewSubPath(pointAt(0.0, 0.0));
    double previous = 0.0;
    for (int k = 1; k <= kTimePoints; ++k)
    {
        const double u = static_cast<double>(k) / kTimePoints;
        const double f = readPosition(block, layer, beats, u) - shift;
        const bool breaks = (block.mode == modeRepeat && f < previous - 1e-6) ||
                            (block.mode == modeCustom && std::abs(f - previous) > 0.25);
        if (breaks)
            path.startNewSubPath(pointAt(u, f));
        else
            path.lineTo(pointAt(u, f));
        previous = f;
    }
    return path;
}

} // namespace vantrel
