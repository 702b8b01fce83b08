// A custom curve's lag and playback speed: cycles, fine (millisecond) ranges, the
// easing of corners by the curve's glide, and refresh.
#include "ui/model/CurveMath.h"
#include "ui/model/TimeShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::shapes
{
namespace
{

constexpr double kPi = std::numbers::pi;

const CurvePoint& point(const Curve& curve, int i) noexcept
{
    return curve.points[static_cast<std::size_t>(i)];
}

// Speed the bare curve plays at, at position d (0..192): 1 minus the slope of the line
// under d, 1 outside the points.
double bareSpeed(const Curve& curve, double d) noexcept
{
    const int n = std::min<int>(curve.pointCount, kMaxPoints);
    for (int i = 0; i + 1 < n; ++i)
    {
        const CurvePoint& a = point(curve, i);
        const CurvePoint& b = point(curve, i + 1);
        if (a.t <= d && d < b.t)
        {
            const double span = b.t - a.t;
            const double f = (d - a.t) / span;
            return 1.0 - (b.lag - a.lag) / span * bendSlope(f, a.bend);
        }
    }
    return 1.0;
}

// Length of the straight run (unbent lines without jumps) from point i in one direction.
double straightRun(const Curve& curve, int i, int direction) noexcept
{
    const int n = std::min<int>(curve.pointCount, kMaxPoints);
    int j = i;
    if (direction < 0)
    {
        while (j > 0 && point(curve, j - 1).bend == 0 && point(curve, j - 1).t != point(curve, j).t)
            --j;
    }
    else
    {
        while (j < n - 1 && point(curve, j).bend == 0 && point(curve, j + 1).t != point(curve, j).t)
            ++j;
    }
    return std::abs(static_cast<double>(point(curve, j).t) - point(curve, i).t);
}

struct Easing
{
    double lag = 0.0;   // added to the curve's value, in curve units / 192
    double slope = 0.0; // added to the curve's slope
};

// Corners of straight lines turn along a raised cosine over the glide instead of at once.
Easing glideEasing(const Curve& curve, double d, double span) noexcept
{
    Easing easing;
    const int n = std::min<int>(curve.pointCount, kMaxPoints);
    const int glide = curve.glide;
    if (glide <= 0 || n < 3 || span <= 0.0)
        return easing;
    const double w = glide * 0.125 / span * kCurveUnit;
    for (int i = 1; i + 1 < n; ++i)
    {
        const CurvePoint& prev = point(curve, i - 1);
        const CurvePoint& p = point(curve, i);
        const CurvePoint& next = point(curve, i + 1);
        const double t0 = p.t;
        if (t0 > d + w)
            break;
        if (prev.t == p.t || next.t == p.t || prev.bend != 0 || p.bend != 0)
            continue;
        const double c = (static_cast<double>(p.lag) - prev.lag) / (t0 - prev.t);
        const double dd = (static_cast<double>(next.lag) - p.lag) / (next.t - t0);
        if (c == dd)
            continue;
        const double reach = glide < 2 ? 0.5 * std::min(t0 - prev.t, next.t - t0)
                                       : std::min(straightRun(curve, i, -1), straightRun(curve, i, 1));
        const double m = std::min(w, reach);
        if (!(m > 0.0) || d <= t0 - m || d >= t0 + m)
            continue;
        const double sigma = (d - (t0 - m)) / (2.0 * m);
        easing.lag +=
            (dd - c) *
            (2.0 * m * (sigma / 2.0 - std::sin(kPi * sigma) / (2.0 * kPi)) - std::max(0.0, d - t0)) /
            kCurveUnit;
        easing.slope += (dd - c) * ((1.0 - std::cos(kPi * sigma)) / 2.0 - (d >= t0 ? 1.0 : 0.0));
    }
    return easing;
}

} // namespace

CurveLag customLag(const Curve& curve, double x, double blockBeats, double msPerBeat,
                   double refreshFraction) noexcept
{
    x = std::clamp(x, 0.0, 1.0);
    double h = 1.0;
    double k = 0.0;
    double xc = x;
    if (curve.cycle != 0 && blockBeats > 0.0)
    {
        h = curve.cycle / static_cast<double>(kCurveCycleUnit) / blockBeats;
        k = std::floor(x / h + 1e-9);
        xc = std::clamp(x / h - k, 0.0, 1.0);
    }
    const double d = xc * kCurveUnit;
    const Easing easing = glideEasing(curve, d, h * blockBeats);
    const double speed = bareSpeed(curve, d) - easing.slope;

    CurveLag result;
    if (curve.fine != 0)
    {
        // The lag is in milliseconds: the fine range is the full 384 units.
        const double rangeMs = curve.fine * 0.5;
        if (msPerBeat > 0.0 && blockBeats > 0.0)
        {
            result.lag = rangeMs * (lagAt(curve, d) / (2.0 * kCurveUnit)) / msPerBeat / blockBeats;
            result.speed = 1.0 - rangeMs * ((1.0 - speed) / 2.0) / (h * blockBeats * msPerBeat);
        }
        else
            result.speed = 1.0;
    }
    else
    {
        const double g = std::max(0.0, lagAt(curve, d) / kCurveUnit + easing.lag);
        result.lag = h * (k + g);
        result.speed = speed;
    }
    if (refreshFraction > 0.0)
        result.lag =
            std::max(0.0, result.lag - std::floor(result.lag / refreshFraction + 1e-6) * refreshFraction);
    return result;
}

} // namespace vantrel::shapes
