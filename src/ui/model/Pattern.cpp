/*
 * Implements a layer's length in beats, the lane each mode plays in, and content equality for
 * curves and patterns.
 */
#include "ui/model/Pattern.h"

#include "ui/model/CurvePool.h"

#include <cstddef>

namespace vantrel
{

double Pattern::beats() const noexcept
{
    // A free length counts quarter beats, so 6 gives 1.5 beats; an out-of-range named index reads
    // as index 1, which is 4 beats.
    if (freeLength != 0)
        return freeLength * 0.25;
    return kLengthBeats[length < kLengthBeats.size() ? length : 1];
}

int laneOf(int mode) noexcept
{
    switch (mode)
    {
    case modeMute:
    case modeDrawn:
        return laneVolume;
    case modeFilter:
    case modeFilterDrawn:
        return laneFilter;
    default:
        return laneTime;
    }
}

bool operator==(const Curve& a, const Curve& b) noexcept
{
    if (a.pointCount != b.pointCount || a.cycle != b.cycle || a.tone != b.tone || a.fine != b.fine ||
        a.from != b.from || a.shape != b.shape || a.keep != b.keep || a.glide != b.glide)
        return false;
    // Only the first pointCount points are compared, so leftover entries past that count never
    // make two curves differ.
    for (int i = 0; i < a.pointCount; ++i)
    {
        const auto& p = a.points[static_cast<std::size_t>(i)];
        const auto& q = b.points[static_cast<std::size_t>(i)];
        if (p.t != q.t || p.lag != q.lag || p.bend != q.bend)
            return false;
    }
    return true;
}

bool operator==(const Pattern& a, const Pattern& b) noexcept
{
    if (a.length != b.length || a.freeLength != b.freeLength || a.blockCount != b.blockCount ||
        a.layers.size() != b.layers.size())
        return false;
    // Only live blocks are compared, and pool entries are never compared directly. Curve blocks
    // compare the curves they reach through blockCurve, so the same curve in different slots still
    // matches; the other blocks compare variant, speed and keep.
    for (int i = 0; i < a.blockCount; ++i)
    {
        const Block& x = a.blocks[static_cast<std::size_t>(i)];
        const Block& y = b.blocks[static_cast<std::size_t>(i)];
        if (x.start != y.start || x.length != y.length || x.mode != y.mode || x.chance != y.chance ||
            x.wet != y.wet || x.refresh != y.refresh)
            return false;
        if (isCurveMode(x.mode))
        {
            if (!(blockCurve(a, x) == blockCurve(b, y)))
                return false;
        }
        else if (x.variant != y.variant || x.speed != y.speed || x.keep != y.keep)
            return false;
    }
    for (std::size_t i = 0; i < a.layers.size(); ++i)
        if (!(a.layers[i] == b.layers[i]))
            return false;
    return true;
}

} // namespace vantrel
