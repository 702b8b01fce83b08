// Cutting a curve down to a piece of its block, for blocks that are cut in parts.
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel
{

/**
 * The piece of a curve that plays over the fraction [a, b] of its block (both clamped
 * to 0..1), stretched over the whole span again. A curve without points, a piece
 * shorter than 1e-9 and a curve with a cycle (which counts its cycles from the block's
 * start, as the piece does) are kept whole. Lags of a custom curve counted in block
 * lengths are divided by the piece's length, since the block they are measured in got
 * shorter; gains, filter levels and millisecond lags keep their values. Bends are
 * scaled so that each bent line keeps its shape over the shorter run. `mode` is the
 * mode of the block the curve belongs to.
 */
Curve cropCurve(const Curve& curve, double a, double b, int mode) noexcept;

} // namespace vantrel
