#include "ui/model/CurveFit.h"

#include "ui/model/CurveMath.h"
#include "ui/model/CurveText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vantrel
{
namespace
{

struct FitPoint
{
    double t;
    double value; // rounded
    int bend;
};

double rounded(double v) noexcept
{
    return std::round(std::clamp(v, 0.0, double{kCurveMaxLag}));
}

// Worst vertical miss of the line from a to b with a bend, over samples (first, last).
// Also reports the index of the worst sample.
double lineMiss(const FitRun& run, std::size_t first, std::size_t last, double a, double b, int bend,
                std::size_t* worst) noexcept
{
    double miss = 0;
    const double t0 = run[first].t;
    const double span = run[last].t - t0;
    for (std::size_t i = first + 1; i < last; ++i)
    {
        const double f = span > 0 ? (run[i].t - t0) / span : 0.0;
        const double d = std::abs(a + (b - a) * bendCurve(f, bend) - run[i].value);
        if (d > miss)
        {
            miss = d;
            if (worst != nullptr)
                *worst = i;
        }
    }
    return miss;
}

// The integer bend (-100..100) whose line misses the samples least: a coarse scan every
// 10, then every bend around the best one.
int bestBend(const FitRun& run, std::size_t first, std::size_t last, double a, double b) noexcept
{
    if (a == b || last - first < 2)
        return 0;
    int best = 0;
    double bestMiss = lineMiss(run, first, last, a, b, 0, nullptr);
    auto consider = [&](int bend)
    {
        const double miss = lineMiss(run, first, last, a, b, bend, nullptr);
        if (miss < bestMiss)
        {
            bestMiss = miss;
            best = bend;
        }
    };
    for (int bend = -100; bend <= 100; bend += 10)
        consider(bend);
    const int centre = best;
    for (int bend = std::max(-100, centre - 9); bend <= std::min(100, centre + 9); ++bend)
        consider(bend);
    return best;
}

// Reduces samples (first, last) of a run, appending the kept points after `first`.
void reduce(const FitRun& run, std::size_t first, std::size_t last, bool bends, double tolerance,
            std::vector<FitPoint>& out, int depth)
{
    const double a = rounded(run[first].value);
    const double b = rounded(run[last].value);
    const int bend = bends ? bestBend(run, first, last, a, b) : 0;
    std::size_t worst = first;
    const double miss = lineMiss(run, first, last, a, b, bend, &worst);
    if (miss <= tolerance || last - first < 2 || depth > 200)
    {
        out.back().bend = bend;
        out.push_back({run[last].t, b, 0});
        return;
    }
    reduce(run, first, worst, bends, tolerance, out, depth + 1);
    reduce(run, worst, last, bends, tolerance, out, depth + 1);
}

std::vector<FitPoint> fitAll(const std::vector<FitRun>& runs, bool bends, double tolerance)
{
    std::vector<FitPoint> points;
    for (const auto& run : runs)
    {
        if (run.empty())
            continue;
        points.push_back({run.front().t, rounded(run.front().value), 0});
        if (run.size() > 1)
            reduce(run, 0, run.size() - 1, bends, tolerance, points, 0);
    }
    return points;
}

} // namespace

double fitRuns(const std::vector<FitRun>& runs, bool bends, double tolerance, int most, bool grow,
               Curve& curve)
{
    most = std::clamp(most, 1, kMaxPoints);
    std::vector<FitPoint> points = fitAll(runs, bends, tolerance);
    while (static_cast<int>(points.size()) > most)
    {
        if (!grow || tolerance > 4.0 * kCurveMaxLag)
            return -1.0;
        tolerance *= 1.5;
        points = fitAll(runs, bends, tolerance);
    }
    curve.pointCount = 0;
    for (const auto& p : points)
    {
        CurvePoint q;
        q.t = static_cast<std::uint16_t>(std::clamp<long>(std::lround(p.t), 0, kCurveUnit));
        q.lag = static_cast<std::uint16_t>(p.value);
        q.bend = static_cast<std::int8_t>(p.bend);
        curve.points[curve.pointCount++] = q;
    }
    clearIdleBends(curve);
    return tolerance;
}

std::vector<FitRun> runsWithJumps(const double* at, const double* before, double jump)
{
    std::vector<FitRun> runs(1);
    for (int t = 0; t <= kCurveUnit; ++t)
    {
        if (t > 0)
        {
            runs.back().push_back({static_cast<double>(t), before[t]});
            if (std::abs(at[t] - before[t]) > jump)
                runs.emplace_back();
            else
                runs.back().pop_back(); // no jump: the value at t stands for both
        }
        runs.back().push_back({static_cast<double>(t), at[t]});
    }
    return runs;
}

std::vector<FitRun> runsOfDrawing(const double* values, double jump)
{
    std::vector<FitRun> runs(1);
    for (int t = 0; t <= kCurveUnit; ++t)
    {
        if (t > 0 && std::abs(values[t] - values[t - 1]) > jump)
        {
            // The run before holds its last value up to the jump.
            runs.back().push_back({static_cast<double>(t), values[t - 1]});
            runs.emplace_back();
        }
        runs.back().push_back({static_cast<double>(t), values[t]});
    }
    return runs;
}

double fitError(const Curve& curve, const std::vector<FitRun>& runs) noexcept
{
    // Each run is compared with the curve as lagAt reads it; a run's last sample at a
    // jump is the value just before that t.
    double error = 0;
    for (const auto& run : runs)
        for (std::size_t i = 0; i < run.size(); ++i)
        {
            const bool endsAtJump = i + 1 == run.size() && &run != &runs.back();
            const double x = endsAtJump ? run[i].t - 1e-9 : run[i].t;
            error = std::max(error, std::abs(lagAt(curve, x) - run[i].value));
        }
    return error;
}

} // namespace vantrel
