#include "ui/model/CurveCrop.h"

#include "ui/model/CurveMath.h"
#include "ui/model/CurveText.h"

#include <algorithm>
#include <array>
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

int roundClamped(double v, int high) noexcept
{
    const long r = std::lround(v);
    return r < 0 ? 0 : r > high ? high : static_cast<int>(r);
}

// Index of the point that starts the line holding x (the later of a jump pair), or -1
// before the first point.
int lineAt(const Curve& curve, double x) noexcept
{
    int found = -1;
    for (int i = 0; i < curve.pointCount && curve.points[static_cast<std::size_t>(i)].t <= x; ++i)
        found = i;
    return found;
}

// A point of the piece before rounding: where it lies in the old curve and its value.
struct PiecePoint
{
    double oldT; // in old curve units
    double value;
    int line; // old point starting the line that runs on from here, or -1
};

} // namespace

Curve cropCurve(const Curve& curve, double a, double b, int mode) noexcept
{
    a = clamp01(a);
    b = clamp01(b);
    if (curve.pointCount == 0 || b - a < 1e-9 || curve.cycle != 0)
        return curve;

    const double scale = (mode == modeCustom && curve.fine == 0) ? 1.0 / (b - a) : 1.0;
    const double start = a * kCurveUnit;
    const double end = b * kCurveUnit;

    std::array<PiecePoint, kMaxPoints + 2> piece{};
    int count = 0;
    piece[static_cast<std::size_t>(count++)] = {start, lagAt(curve, start), lineAt(curve, start)};
    for (int i = 0; i < curve.pointCount; ++i)
    {
        const auto& p = curve.points[static_cast<std::size_t>(i)];
        if (p.t > start && p.t < end)
            piece[static_cast<std::size_t>(count++)] = {static_cast<double>(p.t), static_cast<double>(p.lag),
                                                        i};
    }
    const double last = std::max(end - 1e-9 * kCurveUnit, start);
    piece[static_cast<std::size_t>(count++)] = {end, lagAt(curve, last), -1};

    Curve out = curve;
    out.pointCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const PiecePoint& p = piece[static_cast<std::size_t>(i)];
        CurvePoint q;
        q.t = static_cast<std::uint16_t>(
            roundClamped((p.oldT - start) / (end - start) * kCurveUnit, kCurveUnit));
        q.lag = static_cast<std::uint16_t>(roundClamped(p.value * scale, kCurveMaxLag));
        if (i + 1 < count && p.line >= 0 && p.line + 1 < curve.pointCount)
        {
            const auto& from = curve.points[static_cast<std::size_t>(p.line)];
            const auto& to = curve.points[static_cast<std::size_t>(p.line + 1)];
            const double oldRun = to.t - from.t;
            const double newRun = piece[static_cast<std::size_t>(i + 1)].oldT - p.oldT;
            if (oldRun > 0)
                q.bend = static_cast<std::int8_t>(
                    std::clamp<long>(std::lround(from.bend * newRun / oldRun), -100, 100));
        }
        // At most two points at one t (a third is dropped) and at most 96 in all, of
        // which the last one keeps the piece's end.
        const int n = out.pointCount;
        if (n >= 2 && out.points[static_cast<std::size_t>(n - 1)].t == q.t &&
            out.points[static_cast<std::size_t>(n - 2)].t == q.t)
            continue;
        if (n == kMaxPoints)
        {
            if (i + 1 < count)
                continue;
            out.points[static_cast<std::size_t>(n - 1)] = q;
            continue;
        }
        out.points[static_cast<std::size_t>(n)] = q;
        out.pointCount = static_cast<std::uint8_t>(n + 1);
    }
    clearIdleBends(out);
    return out;
}

} // namespace vantrel
