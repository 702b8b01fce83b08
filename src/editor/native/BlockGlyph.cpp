#include "editor/native/BlockGlyph.h"

#include "ui/model/BlockDrawings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vantrel
{
namespace
{

// Volume and filter levels need more points than reads: gates switch within a step.
constexpr int kTimePoints = 64;
constexpr int kLevelPoints = 256;

} // namespace

juce::Path blockGlyph(const Block& block, const Pattern& layer, double beats, juce::Rectangle<float> box)
{
    // The points the page draws too, from the shapes the engine plays.
    const bool level = laneOf(block.mode) != laneTime;
    std::array<GlyphPoint, kLevelPoints + 1> storage;
    const std::span<GlyphPoint> points(storage.data(),
                                       static_cast<std::size_t>(level ? kLevelPoints : kTimePoints) + 1);
    glyphValues(block, layer, beats, points);

    // Levels 0..1 sit in the box's middle 70 %; a read position (−1..1 of the block) about its
    // middle line. A read that runs further (a reverse at double speed reads two blocks'
    // worth) stays on the box's edge, as on the page.
    const float middle = box.getCentreY();
    auto pointAt = [&](const GlyphPoint& p)
    {
        const double f = level ? p.v * 1.4 - 0.7 : std::clamp(p.v, -1.0, 1.0);
        return juce::Point<float>(box.getX() + static_cast<float>(p.x) * box.getWidth(),
                                  middle - static_cast<float>(f) * box.getHeight() * 0.5f);
    };

    // Broken where the block is silent, where a repeat falls back to its slice's start and
    // where a drawn curve jumps.
    juce::Path path;
    const GlyphPoint* previous = nullptr;
    for (const auto& p : points)
    {
        const bool jumps = previous != nullptr && !level &&
                           ((block.mode == modeRepeat && p.v < previous->v - 1e-6) ||
                            (block.mode == modeCustom && std::abs(p.v - previous->v) > 0.25));
        if (p.silent)
            previous = nullptr;
        else
        {
            if (previous == nullptr || jumps)
                path.startNewSubPath(pointAt(p));
            else
                path.lineTo(pointAt(p));
            previous = &p;
        }
    }
    return path;
}

} // namespace vantrel
