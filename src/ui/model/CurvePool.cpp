/*
 * Keeps a layer's fixed-size pool of curves, which curve blocks name by their variant slot.
 * storeCurve reuses an equal curve or appends a new one, and compacts the pool only when it is
 * full. compactCurves marks the slots that curve blocks use, moves the kept curves down in order,
 * records each old slot's new number, rewrites the blocks, and resets the freed tail.
 */
#include "ui/model/CurvePool.h"

#include <array>
#include <cstddef>

namespace vantrel
{

const Curve& blockCurve(const Pattern& layer, const Block& block) noexcept
{
    // A function-local static, so the returned reference stays valid after the call.
    static const Curve empty{};
    return block.variant < layer.curveCount ? layer.curves[block.variant] : empty;
}

void compactCurves(Pattern& layer) noexcept
{
    // Blocks not in a curve mode are skipped, so their variant is neither counted here nor
    // renumbered below.
    std::array<bool, kMaxCurves> used{};
    for (int i = 0; i < layer.blockCount; ++i)
    {
        const Block& b = layer.blocks[static_cast<std::size_t>(i)];
        if (isCurveMode(b.mode) && b.variant < layer.curveCount)
            used[b.variant] = true;
    }
    std::array<std::uint8_t, kMaxCurves> renumbered{};
    int kept = 0;
    for (int slot = 0; slot < layer.curveCount; ++slot)
    {
        if (!used[static_cast<std::size_t>(slot)])
            continue;
        // kept never exceeds slot, so curves only move down and no curve still to be visited is
        // overwritten.
        if (kept != slot)
            layer.curves[static_cast<std::size_t>(kept)] = layer.curves[static_cast<std::size_t>(slot)];
        renumbered[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(kept++);
    }
    for (int i = 0; i < layer.blockCount; ++i)
    {
        Block& b = layer.blocks[static_cast<std::size_t>(i)];
        // Every block that passes this test marked its slot as used above, so its renumbered entry
        // is set.
        if (isCurveMode(b.mode) && b.variant < layer.curveCount)
            b.variant = renumbered[b.variant];
    }
    for (int slot = kept; slot < layer.curveCount; ++slot)
        layer.curves[static_cast<std::size_t>(slot)] = Curve{};
    layer.curveCount = static_cast<std::uint8_t>(kept);
}

int storeCurve(Pattern& layer, const Curve& curve) noexcept
{
    for (int slot = 0; slot < layer.curveCount; ++slot)
        if (layer.curves[static_cast<std::size_t>(slot)] == curve)
            return slot;
    // For example, a full pool with three unreferenced curves shrinks by three, and the new curve
    // goes into the first freed slot.
    if (layer.curveCount >= kMaxCurves)
        compactCurves(layer);
    if (layer.curveCount >= kMaxCurves)
        return -1;
    layer.curves[layer.curveCount] = curve;
    return layer.curveCount++;
}

} // namespace vantrel
