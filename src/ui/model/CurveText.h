// Curve texts: points "t~lag~bend" joined by "/", then "@cycle", "!fine" and "#tag".
#pragma once

#include "ui/model/Pattern.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{

/**
 * Reads a curve text. Values out of range are clamped; malformed text, more than 96
 * points, points out of order or three at one t give an empty result.
 */
std::optional<Curve> parseCurve(std::string_view text);

/** The canonical text of a curve. */
std::string serialiseCurve(const Curve& curve);
void appendCurveText(std::string& out, const Curve& curve);

/** Clears every bend that shapes nothing: the last point's and those before a jump or a flat line. */
void clearIdleBends(Curve& curve) noexcept;

/**
 * Keeps only the fields the block's mode uses: fine, from, keep and glide on custom
 * curves, shape on drawn curves, tone on drawn filter curves (where 0 becomes 1).
 */
void normaliseCurve(Curve& curve, int mode) noexcept;

} // namespace vantrel
