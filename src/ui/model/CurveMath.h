// The values a curve takes between its points: bent lines and jumps.
#pragma once

#include "ui/model/Pattern.h"

namespace vantrel
{

/**
 * Position along a bent line at the fraction f (clamped to 0..1) of its run: f itself
 * when bend is 0, else (e^(bend/10 f) - 1) / (e^(bend/10) - 1).
 */
double bendCurve(double f, int bend) noexcept;

/** Slope of the bent line at f (clamped to 0..1), as a multiple of the straight line's. */
double bendSlope(double f, int bend) noexcept;

/**
 * The curve's value at x (0..192): the first point's lag before the first point, the
 * last point's after the last, bent lines between; at a jump the second point's value
 * holds from its t on. 0 for a curve without points.
 */
double lagAt(const Curve& curve, double x) noexcept;

} // namespace vantrel
