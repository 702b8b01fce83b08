// Fitting sampled shapes with a few curve points: straight polylines for lag curves and
// lines that may bend for drawn levels.
//
// Samples come in runs, split where the shape jumps; each run becomes its own stretch
// of points, and neighbouring runs meet in a jump (two points at one t). A run is
// reduced top-down in the manner of Douglas and Peucker: a stretch between two kept
// samples is accepted when one line (or one bent line, its bend fitted to the samples
// it covers) stays within the tolerance of every sample it covers, else it is split at
// the sample it misses most. Kept values are rounded to whole units before the lines
// between them are measured, so the bound holds for the curve as written:
//
//     every sample lies within max(tolerance, 0.5) of the fitted curve, vertically,
//
// where tolerance is the one the fit finally used.
#pragma once

#include "ui/model/Pattern.h"

#include <vector>

namespace vantrel
{

struct FitSample
{
    double t;     // 0..192
    double value; // 0..384
};

using FitRun = std::vector<FitSample>;

/**
 * Fits the runs with at most `most` points, starting from `tolerance` and, when
 * `grow` is set, growing it by half again until the points fit. Writes the points into
 * `curve` (its other fields untouched) and returns the tolerance used; a negative
 * answer means no fit within `most` points (only without `grow`).
 */
double fitRuns(const std::vector<FitRun>& runs, bool bends, double tolerance, int most, bool grow,
               Curve& curve);

/**
 * Splits a sampled shape into runs: `at[t]` is the value at t = 0..192 and `before[t]`
 * the value just before t. A run ends where the two differ by more than `jump`.
 */
std::vector<FitRun> runsWithJumps(const double* at, const double* before, double jump);

/**
 * Splits freehand samples (one value per t = 0..192) into runs where neighbouring values
 * differ by more than `jump`; the shape then jumps at the later t.
 */
std::vector<FitRun> runsOfDrawing(const double* values, double jump);

/** The largest vertical distance between the curve and the samples of the runs. */
double fitError(const Curve& curve, const std::vector<FitRun>& runs) noexcept;

} // namespace vantrel
