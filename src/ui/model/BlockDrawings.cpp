/*
 * Samples the same shape functions the engine plays so that the editors can draw them. glyphValues
 * walks one block from x = 0 to 1 and picks the value by lane: volume gain, filter level, or for
 * time modes the position played from. glyph and blockGlyph print those points as JSON.
 * timelineValues runs each sample position back through the layers, from the last layer to the
 * pattern itself, adding up each one's lag, and timeline prints the result with -1 for silence.
 */
#include "ui/model/BlockDrawings.h"

#include "ui/model/Catalog.h"
#include "ui/model/FilterShapes.h"
#include "ui/model/PageJson.h"
#include "ui/model/PatternText.h"
#include "ui/model/SlotEdit.h"
#include "ui/model/TimeBlockShape.h"
#include "ui/model/TimeShapes.h"
#include "ui/model/VolumeShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vantrel
{
namespace
{

// Gains at or below this count as silence: null in a glyph, -1 on the time line.
constexpr double kSilent = 1e-9;

// The block of a lane that sounds at a tick (a later block wins on shared ticks); -1 for none.
int blockAtTick(const Pattern& layer, int lane, int tick) noexcept
{
    // The loop keeps going after a match, so the last matching block in the list wins.
    int found = -1;
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        if (laneOf(b.mode) == lane && b.start <= tick && tick < b.start + b.length)
            found = i;
    }
    return found;
}

// Speed a tape Speed block starting at `start` glides from: that of a tape Speed block
// ending right there, else 1.
double glideStartAt(const Pattern& layer, int start) noexcept
{
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        // Only a tape Speed block that does not keep pitch and ends exactly at `start` counts; the
        // first one found in the list is used.
        if (b.mode == modeHalf && b.start + b.length == start && !shapes::blockKeepsPitch(b))
            return shapes::blockSpeed(b);
    }
    return 1.0;
}

struct LayerPoint
{
    double lag = 0; // beats
    bool silent = false;
};

// How far behind its input one layer plays at a song position in beats.
LayerPoint layerAt(const Pattern& layer, double position) noexcept
{
    const double length = layer.beats();
    // Wraps the song position into one pass of the layer: a 4-beat layer at position 9.5 gives u =
    // 1.5.
    const double u = position - std::floor(position / length) * length;
    // Block starts and lengths are in ticks; this converts them to beats for this layer's length.
    const double ticksPerBeat = kTicks / length;
    // The clamp stops rounding at the very end of the layer from reaching tick kTicks.
    const int tick = std::clamp(static_cast<int>(u * ticksPerBeat), 0, kTicks - 1);
    LayerPoint point;
    // Progress runs from 0 at the block's start to 1 at its end, measured in beats.
    auto progressOf = [&](const Block& b)
    { return (u - b.start / ticksPerBeat) / (b.length / ticksPerBeat); };
    if (const int i = blockAtTick(layer, laneTime, tick); i >= 0)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        const double beats = b.length / ticksPerBeat;
        const auto time = shapes::timeBlockAt(b, layer, beats, progressOf(b), glideStartAt(layer, b.start));
        // timeBlockAt gives the lag as a fraction of the block, so it is scaled to beats here.
        point.lag = time.lag * beats;
        point.silent = time.gain <= kSilent;
    }
    if (const int i = blockAtTick(layer, laneVolume, tick); i >= 0)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        const double x = progressOf(b);
        // A volume block can make a point silent but cannot undo silence that the time lane has
        // already set.
        point.silent =
            point.silent || shapes::volumeBlockGain(b, layer, x, x * b.length / ticksPerBeat) <= kSilent;
    }
    return point;
}

void appendPoint(std::string& out, double x, double v, bool silent)
{
    out += '[';
    out += formatSixDigits(x);
    out += ',';
    out += silent ? std::string("null") : formatSixDigits(v);
    out += ']';
}

// n + 1 points across `block`, as it plays in `layer` over `beats` beats.
std::string glyphPoints(const Block& block, const Pattern& layer, double beats, int n)
{
    // n is clamped to 2..1024, so there are always at least three points.
    std::vector<GlyphPoint> points(static_cast<std::size_t>(std::clamp(n, 2, 1024)) + 1);
    glyphValues(block, layer, beats, points);
    std::string out = "[";
    for (const auto& point : points)
    {
        if (out.size() > 1)
            out += ',';
        appendPoint(out, point.x, point.v, point.silent);
    }
    out += ']';
    return out;
}

} // namespace

std::string glyph(std::string_view modeId, int variant, double beats, int n)
{
    const int mode = catalog::modeIndex(modeId);
    if (mode < 0)
        return "[]";
    return glyphPoints(shapes::presetBlock(mode, variant), Pattern{}, beats, n);
}

std::string blockGlyph(std::string_view text, int index, int n)
{
    Pattern layer;
    std::string_view others;
    readSlotForEdit(text, layer, others);
    if (index < 0 || index >= layer.blockCount)
        return "[]";
    const Block& block = layer.blocks[static_cast<std::size_t>(index)];
    return glyphPoints(block, layer, layer.beats() * block.length / kTicks, n);
}

void glyphValues(const Block& block, const Pattern& layer, double beats, std::span<GlyphPoint> out) noexcept
{
    if (out.size() < 2)
        return;
    // A beat count that is not finite, or that is below 1e-6, becomes 1e-6, so the shape functions
    // always get a positive length.
    beats = std::isfinite(beats) ? std::max(beats, 1e-6) : 1e-6;
    const auto n = static_cast<double>(out.size() - 1);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        GlyphPoint& point = out[i];
        point.x = static_cast<double>(i) / n;
        // The default v = x draws the straight diagonal that Normal time mode keeps, since it
        // reads without lag.
        point.v = point.x;
        point.silent = false;
        switch (laneOf(block.mode))
        {
        case laneVolume:
            point.v = shapes::volumeBlockGain(block, layer, point.x, point.x * beats);
            break;
        case laneFilter:
            point.v =
                shapes::filterLevel(shapes::filterBlockAt(block, layer, point.x, point.x * beats).frequency);
            break;
        default:
            if (block.mode != modeNormal)
            {
                const auto time = shapes::timeBlockAt(block, layer, beats, point.x);
                // v is the fraction of the block being played at x: x minus the lag.
                point.v = point.x - time.lag;
                point.silent = time.gain <= kSilent;
            }
            break;
        }
    }
}

void timelineValues(const Pattern& pattern, std::span<double> out) noexcept
{
    const double length = pattern.beats();
    const auto n = static_cast<double>(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        // The output at a position is the last layer's read of the layer before it, and so on.
        double position = (static_cast<double>(i) + 0.5) / n * length;
        double lag = 0;
        bool silent = false;
        // k runs from layers.size() down to 0, where k == 0 is the pattern itself; the loop stops
        // at the first silent layer.
        for (std::size_t k = pattern.layers.size() + 1; k-- > 0 && !silent;)
        {
            const Pattern& layer = k == 0 ? pattern : pattern.layers[k - 1];
            const LayerPoint point = layerAt(layer, position);
            silent = point.silent;
            lag += point.lag;
            // The next layer up is read at the position this layer is actually playing, which is
            // behind by the lag summed so far.
            position -= point.lag;
        }
        out[i] = silent ? -1.0 : lag;
    }
}

std::string timeline(std::string_view text, int n)
{
    n = std::clamp(n, 1, 4096);
    auto pattern = parsePattern(text);
    // Text that does not parse draws as an empty default pattern rather than failing.
    if (!pattern)
        pattern.emplace();
    std::vector<double> values(static_cast<std::size_t>(n));
    timelineValues(*pattern, values);
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            out += ',';
        // Silence is printed as a bare "-1" rather than through formatSixDigits.
        out += values[i] == -1.0 ? std::string("-1") : formatSixDigits(values[i]);
    }
    out += ']';
    return out;
}

} // namespace vantrel
