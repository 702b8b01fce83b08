// A layer's pool of curves, which curve blocks refer to by slot.
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel
{

/**
 * Stores a curve in the layer's pool and returns its slot: an equal curve already
 * stored is reused, else the curve is appended. A full pool is first compacted (curves
 * no curve block refers to are dropped and the blocks' slots renumbered). Returns -1,
 * leaving the pool as compacted, when there is still no room.
 */
int storeCurve(Pattern& layer, const Curve& curve) noexcept;

/** The curve a curve block plays; an empty curve when its slot is not in use. */
const Curve& blockCurve(const Pattern& layer, const Block& block) noexcept;

/** Drops the curves no curve block refers to; the rest keep their order. */
void compactCurves(Pattern& layer) noexcept;

} // namespace vantrel
