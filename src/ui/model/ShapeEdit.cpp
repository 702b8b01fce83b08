/*
 * Opens a block of the first layer as an editable curve and writes an edited curve back. shapeOf
 * chooses one of three sources for the curve: the block's own curve, a step curve built from the
 * run of neighbouring level blocks, or a preset sampled over the block length. It returns the
 * curve as JSON together with the span and lane the curve covers. setShape works in three passes
 * over the text, finding the block again by lane and start each time because block indices can
 * change between passes. The passes stretch the block to the span, store the curve, and turn a
 * flat volume curve back into a plain level block.
 */
#include "ui/model/ShapeEdit.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurvePool.h"
#include "ui/model/CurveText.h"
#include "ui/model/CurvesFromPresets.h"
#include "ui/model/EditOperations.h"
#include "ui/model/LengthText.h"
#include "ui/model/PatternText.h"
#include "ui/model/SlotEdit.h"
#include "ui/model/VolumeShapes.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>

namespace vantrel
{
namespace
{

// No bounds check; callers pass an index in [0, blockCount).
const Block& blockAt(const Pattern& layer, int i) noexcept
{
    return layer.blocks[static_cast<std::size_t>(i)];
}

// The plain level a volume variant holds (0..192), or -1 when it is not a level.
int levelOf(int variant) noexcept
{
    // Only variants in the "Level" group count; the level is the gain sampled at the middle of the
    // shape, scaled by kCurveUnit and rounded.
    if (catalog::variantGroup(modeMute, variant) != "Level")
        return -1;
    return static_cast<int>(std::lround(shapes::volumeShapeGain(variant, 0.5, 0.0) * kCurveUnit));
}

bool isLevel(const Block& b) noexcept
{
    // A level is a Mute-mode block; the same variant number in any other mode is not a level.
    return b.mode == modeMute && levelOf(b.variant) >= 0;
}

// The block of the lane that starts at `start`, or -1.
int blockStartingAt(const Pattern& layer, int lane, int start) noexcept
{
    // The first matching block in block order wins.
    for (int i = 0; i < layer.blockCount; ++i)
        if (laneOf(blockAt(layer, i).mode) == lane && blockAt(layer, i).start == start)
            return i;
    return -1;
}

// The run of level blocks that touch block `index`, one after the other, as steps.
std::string levelRun(const Pattern& layer, int index, int& start, int& end)
{
    // Each walk skips blocks of other lanes and stops at the first volume block that is not a
    // level or does not join the run's current edge exactly.
    int first = index;
    int last = index;
    for (int i = index - 1; i >= 0; --i)
        if (laneOf(blockAt(layer, i).mode) == laneVolume)
        {
            if (!isLevel(blockAt(layer, i)) ||
                blockAt(layer, i).start + blockAt(layer, i).length != blockAt(layer, first).start)
                break;
            first = i;
        }
    for (int i = index + 1; i < layer.blockCount; ++i)
        if (laneOf(blockAt(layer, i).mode) == laneVolume)
        {
            if (!isLevel(blockAt(layer, i)) ||
                blockAt(layer, last).start + blockAt(layer, last).length != blockAt(layer, i).start)
                break;
            last = i;
        }
    // start and end are written back through the references, so shapeOf reports the whole run's
    // span rather than the single block's.
    start = blockAt(layer, first).start;
    end = blockAt(layer, last).start + blockAt(layer, last).length;
    Curve curve;
    for (int i = first; i <= last; ++i)
    {
        const Block& b = blockAt(layer, i);
        if (laneOf(b.mode) != laneVolume)
            continue;
        // Maps a tick onto 0..kCurveUnit across the run, so a tick halfway between start and end
        // gives kCurveUnit / 2.
        const auto t = [&](int tick) {
            return static_cast<std::uint16_t>(
                std::lround((tick - start) * double(kCurveUnit) / (end - start)));
        };
        const auto level = static_cast<std::uint16_t>(levelOf(b.variant));
        const int n = curve.pointCount;
        // Two touching blocks at the same level A, over [0, 24) and [24, 48) of a run [0, 48),
        // give only the points (0, A) and (kCurveUnit, A): the second block moves the last point
        // instead of adding two.
        if (n > 0 && curve.points[static_cast<std::size_t>(n - 1)].lag == level)
            curve.points[static_cast<std::size_t>(n - 1)].t = t(b.start + b.length); // the same level goes on
        else if (n + 2 <= kMaxPoints)
        {
            // Each level adds a flat segment: two points at its start and end, both holding the
            // level in `lag`, so the curve steps between levels.
            curve.points[static_cast<std::size_t>(n)] = {t(b.start), level, 0};
            curve.points[static_cast<std::size_t>(n + 1)] = {t(b.start + b.length), level, 0};
            curve.pointCount = static_cast<std::uint8_t>(n + 2);
        }
    }
    return serialiseCurve(curve);
}

// A Speed block's variant as the preset curves take it: a typed speed or keep pitch packed.
int presetVariant(const Block& b) noexcept
{
    // Packs the typed speed and the keep flag into one negative number: speed 370 with keep 1
    // gives -(1 + 740 + 1) = -742. The keep flag is the low bit once 1 is removed, and a packed
    // value never collides with a variant, which is 0 or more.
    if (b.mode == modeHalf && (b.speed != 0 || b.keep != 0))
        return -(1 + 2 * b.speed + b.keep);
    return b.variant;
}

} // namespace

std::string shapeOf(std::string_view text, int index)
{
    // An unparsable text reads as an empty pattern, so every index then answers "{}".
    const auto pattern = parsePattern(text);
    const Pattern layer = pattern ? *pattern : Pattern{};
    if (index < 0 || index >= layer.blockCount)
        return "{}";
    const Block& b = blockAt(layer, index);
    const std::string length = layerLengthText(layer);
    int start = b.start;
    int end = b.start + b.length;
    std::string curve;
    // The order of tests matters: level blocks must be caught before the general Mute branch so
    // that they open as a whole run.
    if (isCurveMode(b.mode))
        curve = serialiseCurve(blockCurve(layer, b));
    else if (isLevel(b))
        curve = levelRun(layer, index, start, end);
    else if (b.mode == modeMute)
        curve = drawnFrom(b.variant, b.length, length);
    else if (b.mode == modeFilter)
        curve = filterDrawnFrom(b.variant, b.length, length);
    else
        curve = customFrom(catalog::mode(b.mode).id, presetVariant(b), b.length, length);
    // Curve-mode blocks return their shape even when it serialises empty; other modes without a
    // sampled curve give "{}".
    if (curve.empty() && !isCurveMode(b.mode))
        return "{}";
    const int lane = laneOf(b.mode);
    nlohmann::ordered_json json;
    json["start"] = start;
    json["end"] = end;
    json["lane"] = lane;
    json["mode"] = lane == laneVolume ? "drawn" : lane == laneFilter ? "filterdrawn" : "custom";
    json["curve"] = curve;
    return json.dump();
}

std::string setShape(std::string_view text, int start, int end, int lane, std::string_view curveText)
{
    const auto curve = parseCurve(curveText);
    // The no-op edit still returns the input in canonical form rather than the raw text.
    if (!curve)
        return editSlot(text, [](Pattern&) { return true; });
    std::string out;
    {
        // This first read stays in its own scope: its layer and its `others` view belong to the
        // input text, while the next read works on `out`.
        Pattern layer;
        std::string_view others;
        readSlotForEdit(text, layer, others);
        const int index = blockStartingAt(layer, lane, start);
        // Without a block of the lane at `start`, the text comes back canonical but otherwise
        // unchanged.
        if (index < 0)
            return writeEditedSlot(layer, others, text.size());
        const Block& b = blockAt(layer, index);
        // A run of levels becomes one block over the run first.
        out = b.start + b.length == end ? std::string(text) : resize(text, index, start, end);
    }
    Pattern layer;
    std::string_view others;
    // The text is read again because the resize can change which index the block at `start` has.
    readSlotForEdit(out, layer, others);
    out = setDrawn(out, blockStartingAt(layer, lane, start), curveText);

    return editSlot(out,
                    [&](Pattern& edited)
                    {
                        // The block is found a third time, in the text that setDrawn produced.
                        const int index = blockStartingAt(edited, lane, start);
                        if (index < 0)
                            return true;
                        Block& b = edited.blocks[static_cast<std::size_t>(index)];
                        // Only hand-drawn blocks are candidates for turning back into a level.
                        if (b.mode != modeDrawn)
                            return true;
                        const Curve& drawn = blockCurve(edited, b);
                        if (drawn.pointCount == 0)
                            return true;
                        // Only `lag` is compared; a curve whose points all hold one value is flat
                        // whatever their times.
                        for (int i = 1; i < drawn.pointCount; ++i)
                            if (drawn.points[static_cast<std::size_t>(i)].lag != drawn.points[0].lag)
                                return true;
                        // The first volume variant whose level equals the flat value wins; with no
                        // match the block stays hand-drawn.
                        for (int v = 0; v < catalog::variantCount(modeMute); ++v)
                            if (levelOf(v) == drawn.points[0].lag)
                            {
                                b.mode = modeMute;
                                b.variant = static_cast<std::uint8_t>(v);
                                compactCurves(edited);
                                return true;
                            }
                        // Every path answers true, so editSlot never falls back to the input text
                        // here.
                        return true;
                    });
}

} // namespace vantrel
