/*
 * Implements the in-place editing primitives on one layer: adding, cutting, painting and removing
 * blocks, swapping a block's curve, and copying blocks into and out of snippets. cutRange is the
 * core: paintBlock and stampSnippet erase with it before adding. It rebuilds the layer in a
 * scratch Pattern, so a failure leaves the layer untouched. addBlockPart crops the curve of a
 * split curve block, so cut, stamped and windowed pieces each play their share of the original.
 */
#include "ui/model/LayerEdit.h"

#include "ui/model/BlockList.h"
#include "ui/model/CurveCrop.h"
#include "ui/model/CurvePool.h"

#include <algorithm>
#include <cstddef>

namespace vantrel
{
namespace
{

bool overlaps(const Block& b, int start, int end) noexcept
{
    const int blockEnd = b.start + b.length;
    // A zero-width range is a cut point, and only a block strictly containing the tick counts: a
    // block at 10..20 overlaps tick 15 but not tick 10 or 20.
    if (start == end)
        return b.start < start && start < blockEnd;
    // Half-open test: a block at 10..20 and the range 20..30 do not overlap.
    return b.start < end && start < blockEnd;
}

// Copies the blocks and curves of `from` over those of `to`, whose length and layer
// list stay.
void takeBlocks(Pattern& to, const Pattern& from) noexcept
{
    to.blockCount = from.blockCount;
    std::copy_n(from.blocks.begin(), from.blockCount, to.blocks.begin());
    to.curveCount = from.curveCount;
    std::copy_n(from.curves.begin(), from.curveCount, to.curves.begin());
}

} // namespace

bool addBlock(Pattern& layer, Block block, const Curve& curve) noexcept
{
    // Checked before the curve is stored, so no curve goes into the pool for a block that cannot
    // go in.
    if (layer.blockCount >= kMaxBlocks)
        return false;
    if (isCurveMode(block.mode))
    {
        const int slot = storeCurve(layer, curve);
        if (slot < 0)
            return false;
        // For a curve mode the variant field holds the pool slot of its curve.
        block.variant = static_cast<std::uint8_t>(slot);
    }
    return insertBlock(layer, block);
}

bool addBlockPart(Pattern& layer, const Block& block, const Curve& curve, int start, int end,
                  int shift) noexcept
{
    Block part = block;
    part.start = static_cast<std::uint8_t>(start - shift);
    part.length = static_cast<std::uint8_t>(end - start);
    // A non-curve block or the whole run needs no crop. Otherwise the curve is cut to the part's
    // share: a block at 10..30 kept as 10..20 crops 0 to 0.5.
    if (!isCurveMode(block.mode) || (start == block.start && end == block.start + block.length))
        return addBlock(layer, part, curve);
    const double length = block.length;
    return addBlock(
        layer, part,
        cropCurve(curve, (start - block.start) / length, (end - block.start) / length, block.mode));
}

bool cutRange(Pattern& layer, int start, int end, int lanes) noexcept
{
    bool touched = false;
    // This first pass only looks; when no masked block overlaps, the layer is returned as it was,
    // without the rebuild.
    for (int i = 0; i < layer.blockCount && !touched; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        touched = (lanes & laneBit(b.mode)) != 0 && overlaps(b, start, end);
    }
    if (!touched)
        return true;

    // The result is built afresh so that its pool holds only the curves still played.
    Pattern out;
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        const Curve& curve = blockCurve(layer, b);
        const int blockEnd = b.start + b.length;
        bool ok = true;
        if ((lanes & laneBit(b.mode)) == 0 || !overlaps(b, start, end))
            ok = addBlock(out, b, curve);
        else
        {
            // A block at 10..30 cut over 15..20 keeps 10..15 and 20..30; cut at the single tick 15
            // it keeps 10..15 and 15..30.
            if (b.start < start)
                ok = addBlockPart(out, b, curve, b.start, start);
            if (ok && end < blockEnd)
                ok = addBlockPart(out, b, curve, end, blockEnd);
        }
        // Returning before takeBlocks leaves the layer unchanged.
        if (!ok)
            return false;
    }
    takeBlocks(layer, out);
    return true;
}

bool paintBlock(Pattern& layer, const Block& block, const Curve& curve, bool* added) noexcept
{
    if (added != nullptr)
        *added = false;
    if (!cutRange(layer, block.start, block.start + block.length, laneBit(block.mode)))
        return false;
    const bool ok = addBlock(layer, block, curve);
    if (added != nullptr)
        *added = ok;
    // True even when the block did not fit: the erase stays and only *added tells.
    return true;
}

void removeBlock(Pattern& layer, int index) noexcept
{
    if (index < 0 || index >= layer.blockCount)
        return;
    // Shifting down keeps the sort order; the block's curve is left in the pool.
    for (int i = index + 1; i < layer.blockCount; ++i)
        layer.blocks[static_cast<std::size_t>(i - 1)] = layer.blocks[static_cast<std::size_t>(i)];
    --layer.blockCount;
}

bool replaceBlockCurve(Pattern& layer, int index, const Curve& curve) noexcept
{
    Block& block = layer.blocks[static_cast<std::size_t>(index)];
    const std::uint8_t old = block.variant;
    // While the block points at no slot, a full pool may drop its old curve.
    block.variant = 0xff;
    const int slot = storeCurve(layer, curve);
    if (slot < 0)
    {
        // Compaction may have dropped the old curve: the caller restores from its input.
        block.variant = old;
        return false;
    }
    block.variant = static_cast<std::uint8_t>(slot);
    return true;
}

void liftSnippet(const Pattern& layer, int start, int end, int lanes, Snippet& out) noexcept
{
    // A start of 200 with an end of 10 becomes the window 191..192.
    start = std::clamp(start, 0, kTicks - 1);
    end = std::clamp(end, start + 1, kTicks);
    out.pattern.blockCount = 0;
    out.pattern.curveCount = 0;
    out.pattern.length = 1;
    out.pattern.freeLength = 0;
    int span = end - start;
    for (int i = 0; i < layer.blockCount; ++i)
    {
        Block b = layer.blocks[static_cast<std::size_t>(i)];
        // Only blocks starting inside the window are taken, and they are taken whole even when
        // they run past end.
        if ((lanes & laneBit(b.mode)) == 0 || b.start < start || b.start >= end)
            continue;
        const Curve& curve = blockCurve(layer, b);
        b.start = static_cast<std::uint8_t>(b.start - start);
        if (addBlock(out.pattern, b, curve))
            span = std::max(span, b.start + b.length);
    }
    out.span = span;
}

bool stampSnippet(Pattern& layer, const Snippet& snippet, int at) noexcept
{
    if (at < 0 || at >= kTicks)
        return false;
    const Pattern& source = snippet.pattern;
    int lanes = 0;
    for (int i = 0; i < source.blockCount; ++i)
        lanes |= laneBit(source.blocks[static_cast<std::size_t>(i)].mode);
    if (!cutRange(layer, at, std::min(at + snippet.span, kTicks), lanes))
        return false;
    for (int i = 0; i < source.blockCount; ++i)
    {
        const Block& b = source.blocks[static_cast<std::size_t>(i)];
        // Blocks that would start at or past tick 192 are skipped. The addBlockPart result below
        // is not checked, so a block without room is left out while the rest are placed.
        if (b.start + at >= kTicks)
            continue;
        // The part that fits before tick 192, counted in the snippet's ticks.
        addBlockPart(layer, b, blockCurve(source, b), b.start, std::min(b.start + b.length, kTicks - at),
                     -at);
    }
    return true;
}

void windowSnippet(const Pattern& layer, int start, int end, Snippet& out) noexcept
{
    out.pattern.blockCount = 0;
    out.pattern.curveCount = 0;
    // The span is the whole window even where no block fills it. Blocks straddling either edge are
    // cropped to the window and moved left by start.
    out.span = end - start;
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        if (b.start < end && start < b.start + b.length)
            addBlockPart(out.pattern, b, blockCurve(layer, b), std::max<int>(b.start, start),
                         std::min(b.start + b.length, end), start);
    }
}

} // namespace vantrel
