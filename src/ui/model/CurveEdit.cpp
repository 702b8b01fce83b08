/*
 * Each edit parses the curve text, changes the Curve in place or rebuilds its points, and writes
 * it back through written(), which drops repeated points and idle bends before serialising.
 * chosenPoints reads the index lists, pieceBend scales a bend down to the part of a line that
 * remains, and PointList rounds points built in doubles into a curve, refusing the whole edit when
 * they do not fit. The value range comes from the mode id through valueRange. Text that does not
 * parse gives "", except curveJson, which gives "{}".
 */
#include "ui/model/CurveEdit.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurveMath.h"
#include "ui/model/CurveText.h"
#include "ui/model/CurvesFromPresets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace vantrel
{
namespace
{

// Subtracted from t where a jump at t must be read from its left side, as at the ends of setSpan's
// span and of each baked repeat.
constexpr double kJustBefore = 1e-7; // how far before t the value just before t is read

// Only the id "custom" gets the lag range; every other id, known or not, gets kCurveUnit.
int valueRange(std::string_view modeId) noexcept
{
    return modeId == "custom" ? kCurveMaxLag : kCurveUnit;
}

// An id the catalog does not know (negative index) is treated as custom.
int modeOf(std::string_view modeId) noexcept
{
    const int mode = catalog::modeIndex(modeId);
    return mode < 0 ? modeCustom : mode;
}

CurvePoint& at(Curve& curve, int i) noexcept
{
    return curve.points[static_cast<std::size_t>(i)];
}

// The canonical text of an edited curve: a point that repeats the one before it (the
// same t and value) says nothing and goes, then bends that shape nothing are cleared.
std::string written(Curve& curve)
{
    // Compacts in place: when a point equals the last kept one in t and lag, the kept one takes
    // its bend, so the line leaving there keeps its shape. For example,
    // (10,5,0),(10,5,30),(20,8,0) becomes (10,5,30),(20,8,0).
    int kept = 0;
    for (int i = 0; i < curve.pointCount; ++i)
    {
        const CurvePoint& p = at(curve, i);
        if (kept > 0 && at(curve, kept - 1).t == p.t && at(curve, kept - 1).lag == p.lag)
            at(curve, kept - 1).bend = p.bend;
        else
            at(curve, kept++) = p;
    }
    curve.pointCount = static_cast<std::uint8_t>(kept);
    clearIdleBends(curve);
    return serialiseCurve(curve);
}

// The listed point numbers as flags, one per point; nullopt when none is valid.
std::optional<std::vector<bool>> chosenPoints(std::string_view list, int count)
{
    // Items that are not whole integers or fall outside 0..count-1 are skipped, and a repeated
    // index sets the same flag. With count 5, "1,x,7" flags only point 1.
    std::vector<bool> chosen(static_cast<std::size_t>(count), false);
    bool any = false;
    while (!list.empty())
    {
        const auto comma = list.find(',');
        const auto item = list.substr(0, comma);
        int index = -1;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), index);
        if (error == std::errc{} && end == item.data() + item.size() && index >= 0 && index < count)
        {
            chosen[static_cast<std::size_t>(index)] = true;
            any = true;
        }
        // An item with no comma after it is the last one; a trailing comma leaves an empty item,
        // which fails to parse.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    if (!any)
        return std::nullopt;
    return chosen;
}

// The bend of the piece [from, to] of the line that starts at point i: a piece of an
// exponential line is the same exponential over a shorter run.
int pieceBend(const Curve& curve, int i, double from, double to) noexcept
{
    const CurvePoint& a = curve.points[static_cast<std::size_t>(i)];
    if (i + 1 >= curve.pointCount || a.bend == 0)
        return 0;
    const CurvePoint& b = curve.points[static_cast<std::size_t>(i + 1)];
    const double run = static_cast<double>(b.t) - a.t;
    if (run <= 0)
        return 0;
    // The bend is scaled by the share of the run that the piece covers. A bend of 60 on a run of
    // 40 gives 15 for a piece of 10. A last point, a zero bend or a zero run (a jump pair) gives
    // 0.
    return static_cast<int>(std::lround(a.bend * std::clamp((to - from) / run, 0.0, 1.0)));
}

// The line (its first point) that runs across position t, or -1 outside the points.
int lineAcross(const Curve& curve, double t) noexcept
{
    // The range is half-open, so the first point of a jump pair, whose range is empty, is never
    // returned, and t at the last point gives -1.
    for (int i = 0; i + 1 < curve.pointCount; ++i)
        if (curve.points[static_cast<std::size_t>(i)].t <= t &&
            t < curve.points[static_cast<std::size_t>(i + 1)].t)
            return i;
    return -1;
}

// Points built in doubles, then written as a curve: rounded, equal neighbours merged,
// at most two kept at one t (the first and the last).
struct PointList
{
    struct P
    {
        double t;
        double value;
        int bend;
    };
    std::vector<P> points;

    void add(double t, double value, int bend) { points.push_back({t, value, bend}); }

    /** Writes the points into `curve`; false when they do not fit or a value is out of range. */
    bool into(Curve& curve, int range) const
    {
        // Each value is rounded and checked against 0..range, and one out of range refuses the
        // whole list. The size limit is checked only after merging, so merged points do not count.
        std::vector<CurvePoint> out;
        for (const P& p : points)
        {
            const long t = std::lround(p.t);
            const long v = std::lround(p.value);
            if (v > range || v < 0)
                return false;
            CurvePoint point{static_cast<std::uint16_t>(std::clamp<long>(t, 0, kCurveUnit)),
                             static_cast<std::uint16_t>(v),
                             static_cast<std::int8_t>(std::clamp(p.bend, -100, 100))};
            if (!out.empty() && out.back().t == point.t && out.back().lag == point.lag)
            {
                out.back().bend = point.bend;
                continue;
            }
            // Of (50,10),(50,20),(50,30), only (50,10) and (50,30) are kept.
            if (out.size() >= 2 && out[out.size() - 2].t == point.t)
                out.pop_back(); // a third at one t: the middle one goes
            out.push_back(point);
        }
        if (out.size() > static_cast<std::size_t>(kMaxPoints))
            return false;
        curve.pointCount = static_cast<std::uint8_t>(out.size());
        std::copy(out.begin(), out.end(), curve.points.begin());
        return true;
    }
};

} // namespace

std::string movePoints(std::string_view curveText, std::string_view modeId, std::string_view indexes, int dt,
                       int dlag)
{
    auto curve = parseCurve(curveText);
    if (!curve)
        return {};
    const int n = curve->pointCount;
    const auto chosen = chosenPoints(indexes, n);
    if (!chosen)
        return serialiseCurve(*curve);
    // The bounds check makes the neighbour lookups at i-1 and i+1 false at both ends.
    const auto moved = [&](int i) { return i >= 0 && i < n && (*chosen)[static_cast<std::size_t>(i)]; };
    const auto t = [&](int i) { return static_cast<int>(at(*curve, i).t); };
    // These start wide and are narrowed by every moved point, so the final window fits all of them
    // at once: room to 0 and kCurveUnit in t, room to 0 and range in value, and room up to any
    // neighbour that stays.
    int tLow = -kCurveUnit;
    int tHigh = kCurveUnit;
    int vLow = -kCurveMaxLag;
    int vHigh = kCurveMaxLag;
    const int range = valueRange(modeId);
    for (int i = 0; i < n; ++i)
    {
        if (!moved(i))
            continue;
        tLow = std::max(tLow, -t(i));
        tHigh = std::min(tHigh, kCurveUnit - t(i));
        vLow = std::max(vLow, -static_cast<int>(at(*curve, i).lag));
        vHigh = std::min(vHigh, range - static_cast<int>(at(*curve, i).lag));
        // A point that stays is a wall: reaching it makes a jump, unless that would
        // put a third point at its t.
        const bool inPair = (moved(i + 1) && t(i + 1) == t(i)) || (moved(i - 1) && t(i - 1) == t(i));
        if (i > 0 && !moved(i - 1))
        {
            const bool full = inPair || (i >= 2 && t(i - 2) == t(i - 1));
            // A moved point at 40 beside a staying point at 30 gives tLow -10, which lets it meet
            // 30 and make a jump. If 30 is already half of a pair, tLow is -9.
            tLow = std::max(tLow, t(i - 1) + (full ? 1 : 0) - t(i));
        }
        if (i + 1 < n && !moved(i + 1))
        {
            const bool full = inPair || (i + 2 < n && t(i + 2) == t(i + 1));
            tHigh = std::min(tHigh, t(i + 1) - (full ? 1 : 0) - t(i));
        }
    }
    // t and value are clamped separately. When the bounds conflict, that part of the move is
    // dropped and the other still applies.
    dt = tLow <= tHigh ? std::clamp(dt, tLow, tHigh) : 0;
    dlag = vLow <= vHigh ? std::clamp(dlag, vLow, vHigh) : 0;
    // Every moved point shifts by the same dt and dlag, so the chosen points keep their order and
    // spacing. When the bounds do not conflict, each ends within 0..kCurveUnit in t and 0..range
    // in value.
    for (int i = 0; i < n; ++i)
        if (moved(i))
        {
            at(*curve, i).t = static_cast<std::uint16_t>(t(i) + dt);
            at(*curve, i).lag = static_cast<std::uint16_t>(at(*curve, i).lag + dlag);
        }
    return written(*curve);
}

std::string addPoint(std::string_view curveText, std::string_view modeId, int t, int value)
{
    auto curve = parseCurve(curveText);
    if (!curve)
        return {};
    const int n = curve->pointCount;
    t = std::clamp(t, 0, kCurveUnit);
    value = std::clamp(value, 0, valueRange(modeId));
    // insert ends after the last point with t at or before the new t, so a point at an occupied t
    // goes after it as the later half of a jump. sameT counts the points already there.
    int insert = 0;
    int sameT = 0;
    for (int i = 0; i < n; ++i)
    {
        if (at(*curve, i).t <= t)
            insert = i + 1;
        if (at(*curve, i).t == t)
            ++sameT;
    }
    if (n >= kMaxPoints || sameT >= 2)
        return serialiseCurve(*curve);
    CurvePoint point{static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(value), 0};
    // A point with the same t and value as the one already there would only be merged away by
    // written().
    if (sameT == 1 && at(*curve, insert - 1).lag == point.lag)
        return serialiseCurve(*curve);
    if (sameT == 0 && insert > 0 && insert < n)
    {
        // Splitting a bent line: each half keeps its share of the bend.
        const int before = insert - 1;
        const double from = at(*curve, before).t;
        const double to = at(*curve, insert).t;
        point.bend = static_cast<std::int8_t>(pieceBend(*curve, before, t, to));
        at(*curve, before).bend = static_cast<std::int8_t>(pieceBend(*curve, before, from, t));
    }
    // This shifts points insert..n-1 up one slot. It runs only after n < kMaxPoints was checked.
    std::copy_backward(curve->points.begin() + insert, curve->points.begin() + n,
                       curve->points.begin() + n + 1);
    at(*curve, insert) = point;
    curve->pointCount = static_cast<std::uint8_t>(n + 1);
    return written(*curve);
}

std::string deletePoints(std::string_view curveText, std::string_view indexes)
{
    auto curve = parseCurve(curveText);
    if (!curve)
        return {};
    const int n = curve->pointCount;
    const auto chosen = chosenPoints(indexes, n);
    // Choosing every point is refused, so at least one point always remains. The kept points keep
    // their order.
    if (!chosen || std::count(chosen->begin(), chosen->end(), true) == n)
        return serialiseCurve(*curve);
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (!(*chosen)[static_cast<std::size_t>(i)])
            at(*curve, kept++) = at(*curve, i);
    curve->pointCount = static_cast<std::uint8_t>(kept);
    return written(*curve);
}

std::string bendLine(std::string_view curveText, int index, int bend)
{
    auto curve = parseCurve(curveText);
    if (!curve)
        return {};
    // The last point starts no line, so a bend given to it is ignored.
    if (index >= 0 && index + 1 < curve->pointCount)
        at(*curve, index).bend = static_cast<std::int8_t>(std::clamp(bend, -100, 100));
    return written(*curve);
}

std::string setSpan(std::string_view curveText, std::string_view modeId, int t0, int t1, int value)
{
    auto curve = parseCurve(curveText);
    if (!curve)
        return {};
    t0 = std::clamp(t0, 0, kCurveUnit);
    t1 = std::clamp(t1, 0, kCurveUnit);
    const int range = valueRange(modeId);
    value = std::clamp(value, 0, range);
    if (t0 >= t1)
        return serialiseCurve(*curve);
    const Curve& c = *curve;
    const int n = c.pointCount;
    const bool empty = n == 0;
    // The list is built in order: points before t0 (the one whose line crosses t0 keeps only its
    // share of the bend), the old value just before t0, the flat run, then the old value at t1 and
    // the points after t1. Points from t0 through t1 go. A linear curve from (0,0) to (192,192),
    // set to 10 over 48..96, becomes (0,0),(48,48),(48,10),(96,10),(96,96),(192,192).
    PointList list;
    for (int i = 0; i < n && c.points[static_cast<std::size_t>(i)].t < t0; ++i)
    {
        const CurvePoint& p = c.points[static_cast<std::size_t>(i)];
        const bool cut = i + 1 < n && c.points[static_cast<std::size_t>(i + 1)].t > t0;
        list.add(p.t, p.lag, cut ? pieceBend(c, i, p.t, t0) : p.bend);
    }
    // At t0 = 0 nothing lies to the left, and an empty curve has no old value, so just the flat
    // run is written.
    if (t0 > 0 && !empty)
        list.add(t0, lagAt(c, t0 - kJustBefore), 0);
    list.add(t0, value, 0);
    list.add(t1, value, 0);
    if (t1 < kCurveUnit && !empty)
    {
        // The curve goes on from t1 as it was: on the rest of the line across t1, or
        // from the point that stands there.
        int bend = 0;
        // A point standing at t1 gives the bend of the line leaving it; if there are two, the
        // later one's counts.
        for (int i = 0; i < n; ++i)
            if (c.points[static_cast<std::size_t>(i)].t == t1)
                bend = c.points[static_cast<std::size_t>(i)].bend;
        if (const int line = lineAcross(c, t1); line >= 0 && c.points[static_cast<std::size_t>(line)].t != t1)
            bend = pieceBend(c, line, t1, c.points[static_cast<std::size_t>(line + 1)].t);
        list.add(t1, lagAt(c, t1), bend);
    }
    for (int i = 0; i < n; ++i)
    {
        const CurvePoint& p = c.points[static_cast<std::size_t>(i)];
        if (p.t > t1)
            list.add(p.t, p.lag, p.bend);
    }
    Curve out = c;
    // When the rounded points do not fit, the curve is returned unchanged.
    if (!list.into(out, range))
        return serialiseCurve(c);
    return written(out);
}

std::string setCurveOption(std::string_view curveText, std::string_view modeId, std::string_view option,
                           int value)
{
    auto curve = parseCurve(curveText);
    if (!curve)
        return {};
    if (option == "cycle")
        curve->cycle = static_cast<std::uint16_t>(std::clamp(value, 0, kCurveMaxLag));
    else if (option == "fine")
        curve->fine = static_cast<std::uint8_t>(std::clamp(value, 0, 200));
    else if (option == "glide")
        curve->glide = static_cast<std::uint8_t>(std::clamp(value, 0, 16));
    // Every option, recognised or not, passes through normaliseCurve with the block's mode before
    // it is written.
    normaliseCurve(*curve, modeOf(modeId));
    return written(*curve);
}

std::string bakeRepeats(std::string_view curveText, std::string_view modeId, int ticks,
                        std::string_view lengthText)
{
    auto parsed = parseCurve(curveText);
    if (!parsed)
        return {};
    const Curve& c = *parsed;
    const int n = c.pointCount;
    if (c.cycle == 0 || n == 0)
        return serialiseCurve(c);
    // Share of the block one repeat takes; a custom lag counted in block lengths grows by
    // one repeat every repeat, as the curve plays.
    const double h = c.cycle / static_cast<double>(kCurveCycleUnit) / blockBeats(ticks, lengthText);
    const bool growing = modeId == "custom" && c.fine == 0;
    // The small offset keeps an exact ratio such as 4.0 from becoming 5 repeats. With h = 0.3, 1/h
    // is about 3.33, which gives 4 repeats, and the last one plays up to t 64 of the curve.
    const int repeats = static_cast<int>(std::ceil(1.0 / h - 1e-9));
    // Each repeat adds at most n + 2 points, so a plainly hopeless bake stops before building. The
    // exact fit is checked by into().
    if (repeats * (n + 2) > 4 * kMaxPoints)
        return {};
    PointList list;
    for (int k = 0; k < repeats; ++k)
    {
        const double end = std::min<double>(kCurveUnit, (1.0 / h - k) * kCurveUnit); // how much of it plays
        const auto place = [&](double t, double v, int bend)
        { list.add(h * (kCurveUnit * k + t), growing ? h * (kCurveUnit * k + v) : v, bend); };
        // A curve whose first point lies after 0 holds that first value from the start of each
        // repeat.
        if (c.points[0].t > 0)
            place(0, c.points[0].lag, 0);
        for (int i = 0; i < n && c.points[static_cast<std::size_t>(i)].t < end; ++i)
        {
            const CurvePoint& p = c.points[static_cast<std::size_t>(i)];
            const bool cut = i + 1 < n && c.points[static_cast<std::size_t>(i + 1)].t > end;
            place(p.t, p.lag, cut ? pieceBend(c, i, p.t, end) : p.bend);
        }
        // Each repeat ends on its value just before end; the next repeat's first point at the same
        // t makes a jump.
        place(end, lagAt(c, end - kJustBefore), 0);
    }
    Curve out = c;
    out.cycle = 0;
    // A lag that grows is checked against the full lag range rather than the mode's range.
    if (!list.into(out, growing ? kCurveMaxLag : valueRange(modeId)))
        return {};
    return written(out);
}

std::string curveJson(std::string_view curveText, int n)
{
    const auto curve = parseCurve(curveText);
    if (!curve)
        return "{}";
    // There are n + 1 samples, from t 0 to kCurveUnit inclusive.
    n = std::clamp(n, 1, 1024);
    std::string out = "{\"points\":[";
    for (int i = 0; i < curve->pointCount; ++i)
    {
        const CurvePoint& p = curve->points[static_cast<std::size_t>(i)];
        out += (i > 0 ? ",[" : "[") + std::to_string(p.t) + ',' + std::to_string(p.lag) + ',' +
               std::to_string(p.bend) + ']';
    }
    out += "],\"cycle\":" + std::to_string(curve->cycle) + ",\"fine\":" + std::to_string(curve->fine) +
           ",\"glide\":" + std::to_string(curve->glide) + ",\"values\":[";
    for (int i = 0; i <= n; ++i)
    {
        if (i > 0)
            out += ',';
        // Hundredths are finer than any screen shows; written by hand, as this runs on every drag step.
        const long hundredths = std::lround(lagAt(*curve, static_cast<double>(i) * kCurveUnit / n) * 100.0);
        out += std::to_string(hundredths / 100);
        // The value is written from whole hundredths with trailing zeros dropped: 3.07 gives
        // "3.07", 3.70 gives "3.7", and 12.00 gives "12".
        if (const long rest = hundredths % 100; rest != 0)
        {
            out += '.';
            out += static_cast<char>('0' + rest / 10);
            if (rest % 10 != 0)
                out += static_cast<char>('0' + rest % 10);
        }
    }
    out += "]}";
    return out;
}

} // namespace vantrel
