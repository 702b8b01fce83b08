// The ramp every fade and crossfade of the engine follows: 0 at x = 0, 1 at x = 1,
// flat at both ends, so a fade starts and lands without a corner that would click.
#pragma once

#include <cmath>
#include <numbers>

namespace vantrel
{

/** 0.5 - 0.5 cos(pi x). [any thread] */
inline double raisedCosine(double x) noexcept
{
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

/** The ramp, held at 1 from x = 1 on. [any thread] */
inline double raisedCosineTo1(double x) noexcept
{
    return x >= 1.0 ? 1.0 : raisedCosine(x);
}

} // namespace vantrel
