// The operations that place, cut and move blocks.
#include "ui/model/EditOperations.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurvePool.h"
#include "ui/model/CurveText.h"
#include "ui/model/LayerEdit.h"
#include "ui/model/LengthText.h"
#include "ui/model/SlotEdit.h"
#include "ui/model/Snippet.h"
#include "ui/model/SpeedBlock.h"

#include <algorithm>
#include <cstddef>

namespace vantrel
{
namespace
{

// Pins a tick into 0..kTicks, keeping kTicks itself so a range can run to the end of the layer;
// for example -5 becomes 0 and any value above kTicks becomes kTicks.
int clampTick(int tick) noexcept
{
    return std::clamp(tick, 0, kTicks);
}

// Builds a block from a range and a mode by narrowing each value to a byte, so callers pass
// clamped ticks and check start < end before the block is painted; for example start 48 and end 96
// give start 48 and length 48. Fields not set here keep the values a default-constructed Block
// has.
Block newBlock(int start, int end, int mode) noexcept
{
    Block block;
    block.start = static_cast<std::uint8_t>(start);
    block.length = static_cast<std::uint8_t>(end - start);
    block.mode = static_cast<std::uint8_t>(mode);
    return block;
}

// Paints a fresh block of a curve mode playing `curve`.
std::string paintCurve(std::string_view text, int start, int end, int mode, Curve curve)
{
    // The curve is normalised for the mode before editSlot runs, and the range test sits inside
    // the edit, so an empty range makes the edit answer false. This helper does not clamp;
    // paintCustom clamps before calling it.
    normaliseCurve(curve, mode);
    return editSlot(text, [&](Pattern& layer)
                    { return start < end && paintBlock(layer, newBlock(start, end, mode), curve); });
}

} // namespace

// Both ends are clamped first, so a range partly outside the layer still cuts the part inside it.
// Masking with 7 keeps only the three lane bits; for example lanes 9 acts as 1.
bool eraseInLayer(Pattern& layer, int start, int end, int lanes) noexcept
{
    start = clampTick(start);
    end = clampTick(end);
    return start < end && cutRange(layer, start, end, lanes & 7);
}

// An unknown mode index answers true with nothing painted, so the edit counts as applied and
// leaves the layer as it was. The normal mode paints nothing and only cuts the range out of the
// time lane.
bool paintInLayer(Pattern& layer, int start, int end, int mode, int variant) noexcept
{
    start = clampTick(start);
    end = clampTick(end);
    if (mode < 0 || mode >= modeCount)
        return true;
    if (mode == modeNormal)
        return eraseInLayer(layer, start, end, 1 << laneTime);
    if (isCurveMode(mode))
    {
        // The curve a slot in use holds, read before the edit renumbers the pool.
        Curve curve = variant >= 0 && variant < layer.curveCount
                          ? layer.curves[static_cast<std::size_t>(variant)]
                          : Curve{};
        // A variant outside the curve pool falls back to an empty curve, which is still normalised
        // for the mode before painting.
        normaliseCurve(curve, mode);
        return start < end && paintBlock(layer, newBlock(start, end, mode), curve);
    }
    // The remaining modes carry no curve: the variant is checked against the catalog table for the
    // mode and replaced by its default variant when out of range.
    Block block = newBlock(start, end, mode);
    block.variant = static_cast<std::uint8_t>(
        variant >= 0 && variant < catalog::variantCount(mode) ? variant : catalog::mode(mode).defaultVariant);
    // Half-speed blocks are normalised after the variant is set, because the variant decides the
    // speed fields.
    if (mode == modeHalf)
        normaliseSpeedBlock(block);
    return start < end && paintBlock(layer, block, Curve{});
}

// Rejects a missing block or an empty range after clamping, before anything in the layer changes.
bool resizeInLayer(Pattern& layer, int index, int start, int end) noexcept
{
    start = clampTick(start);
    end = clampTick(end);
    if (index < 0 || index >= layer.blockCount || start >= end)
        return false;
    // The block and its curve are copied while the block is still in the layer, because
    // removeBlock takes it out and the copies are what get painted back.
    Block block = layer.blocks[static_cast<std::size_t>(index)];
    const Curve curve = blockCurve(layer, block);
    block.start = static_cast<std::uint8_t>(start);
    block.length = static_cast<std::uint8_t>(end - start);
    // Once the block is removed, a failing paint leaves the layer without it. That is why a false
    // answer tells the caller to start again from its own copy.
    removeBlock(layer, index);
    bool added = false;
    // Success needs both a paint that applied and a report that a block was actually added.
    return paintBlock(layer, block, curve, &added) && added;
}

std::string erase(std::string_view text, int start, int end, int lanes)
{
    return editSlot(text, [&](Pattern& layer) { return eraseInLayer(layer, start, end, lanes); });
}

std::string paint(std::string_view text, int start, int end, std::string_view modeId, int variant)
{
    // The mode id is resolved once, outside the edit, and the index goes to paintInLayer, which
    // checks its range.
    const int mode = catalog::modeIndex(modeId);
    return editSlot(text, [&](Pattern& layer) { return paintInLayer(layer, start, end, mode, variant); });
}

std::string paintCustom(std::string_view text, int start, int end, std::string_view curveText)
{
    const auto curve = parseCurve(curveText);
    // Curve text that does not parse still runs through editSlot, with an edit that answers true
    // and changes nothing.
    if (!curve)
        return editSlot(text, [](Pattern&) { return true; });
    // The ends are clamped here because paintCurve takes them as given.
    return paintCurve(text, clampTick(start), clampTick(end), modeCustom, *curve);
}

std::string slice(std::string_view text, int tick, int lanes)
{
    // Only ticks strictly inside the layer are accepted, so 0 and kTicks are rejected because
    // there is nothing to split at the edges. Passing the same tick as start and end makes
    // cutRange cut at a single point.
    return editSlot(text, [&](Pattern& layer)
                    { return tick >= 1 && tick < kTicks && cutRange(layer, tick, tick, lanes & 7); });
}

std::string resize(std::string_view text, int index, int start, int end)
{
    return editSlot(text, [&](Pattern& layer) { return resizeInLayer(layer, index, start, end); });
}

// Reads the first layer without editing it and answers with snippet text, not pattern text; the
// other layers are read and then ignored.
std::string lift(std::string_view text, int start, int end, int lanes)
{
    Pattern layer;
    std::string_view others;
    readSlotForEdit(text, layer, others);
    Snippet snippet;
    liftSnippet(layer, start, end, lanes & 7, snippet);
    return serialiseSnippet(snippet);
}

std::string stamp(std::string_view text, std::string_view snippetText, int at)
{
    // The snippet is parsed once outside the edit, and snippet text that fails to parse makes the
    // edit answer false.
    const auto snippet = parseSnippet(snippetText);
    return editSlot(text, [&](Pattern& layer) { return snippet && stampSnippet(layer, *snippet, at); });
}

std::string setLength(std::string_view text, std::string_view lengthText)
{
    // The layer-length syntax is tried first; only when it fails is the text read as a typed
    // length in quarters and converted through layerLengthOf.
    auto length = parseLayerLength(lengthText);
    if (!length)
        if (const auto quarters = parseLength(lengthText))
            length = layerLengthOf(*quarters);
    return editSlot(text,
                    [&](Pattern& layer)
                    {
                        // Text that neither parser accepts makes the edit answer false. A parsed
                        // length sets both the length and the free-length field together.
                        if (!length)
                            return false;
                        layer.length = length->length;
                        layer.freeLength = length->freeLength;
                        return true;
                    });
}

} // namespace vantrel
