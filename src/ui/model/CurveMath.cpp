/*
 * Works out the values a curve takes between its points. bendCurve bends the fraction f of a
 * line's run along a scaled exponential, and bendSlope gives that shape's slope relative to the
 * straight line. lagAt finds the point at or before x with a binary search and interpolates from
 * there with bendCurve.
 */
#include "ui/model/CurveMath.h"

#include <cmath>
#include <cstddef>

namespace vantrel
{
namespace
{
double clamp01(double f) noexcept
{
    return f < 0.0 ? 0.0 : f > 1.0 ? 1.0 : f;
}
} // namespace

double bendCurve(double f, int bend) noexcept
{
    f = clamp01(f);
    if (bend == 0)
        return f;
    const double k = bend / 10.0;
    // expm1 keeps the ratio accurate for small bends. For example, bend 10 gives k = 1, and at f =
    // 0.5 the result is (e^0.5 - 1) / (e - 1) ≈ 0.378, which sits below the straight 0.5.
    return std::expm1(k * f) / std::expm1(k);
}

double bendSlope(double f, int bend) noexcept
{
    f = clamp01(f);
    if (bend == 0)
        return 1.0;
    const double k = bend / 10.0;
    return k * std::exp(k * f) / std::expm1(k);
}

double lagAt(const Curve& curve, double x) noexcept
{
    const int n = curve.pointCount;
    if (n == 0)
        return 0.0;
    const auto& p = curve.points;
    if (x < p[0].t)
        return p[0].lag;
    // The last point at or before x: at a jump that is the second of the pair.
    int lo = 0;
    int hi = n - 1;
    while (lo < hi)
    {
        // Rounding mid up makes it greater than lo, so `lo = mid` always moves forward. With a
        // plain floor, lo + 1 == hi could loop forever.
        const int mid = (lo + hi + 1) / 2;
        if (p[static_cast<std::size_t>(mid)].t <= x)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo == n - 1)
        return p[static_cast<std::size_t>(lo)].lag;
    const CurvePoint& a = p[static_cast<std::size_t>(lo)];
    const CurvePoint& b = p[static_cast<std::size_t>(lo + 1)];
    // The search leaves b.t > x >= a.t, so the divisor is positive even when a jump pair sits
    // nearby.
    const double f = (x - a.t) / static_cast<double>(b.t - a.t);
    return a.lag + (static_cast<double>(b.lag) - a.lag) * bendCurve(f, a.bend);
}

} // namespace vantrel
