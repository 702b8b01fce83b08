#include "ui/model/CurvesFromPresets.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurveFit.h"
#include "ui/model/CurveText.h"
#include "ui/model/FilterShapes.h"
#include "ui/model/LengthText.h"
#include "ui/model/SpeedBlock.h"
#include "ui/model/TimeBlockShape.h"
#include "ui/model/TimeShapes.h"
#include "ui/model/VolumeShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace vantrel
{
namespace
{

constexpr double kTolerance = 1.92;
constexpr double kLagJump = 0.75;
constexpr double kLevelJump = 5.0;
constexpr int kPresetPoints = kCurveFitPoints;
constexpr double kBefore = 1e-6; // how far before t the value just before t is read

using Values = std::array<double, kCurveUnit + 1>;

// Samples f (curve units at a position 0..1 of the span) at t = 0..192 and just before
// each t; the end of the span reads the value just before it.
void sample(const std::function<double(double)>& f, double high, Values& at, Values& before)
{
    for (int t = 0; t <= kCurveUnit; ++t)
    {
        before[static_cast<std::size_t>(t)] = std::clamp(f((t - kBefore) / kCurveUnit), 0.0, high);
        at[static_cast<std::size_t>(t)] = std::clamp(f(double(t) / kCurveUnit), 0.0, high);
    }
    before[0] = at[0];
    at[kCurveUnit] = before[kCurveUnit];
}

bool isTimePreset(int mode) noexcept
{
    return mode == modeRepeat || mode == modeHalf || mode == modeReverse || mode == modeStop ||
           mode == modeStart || mode == modeScratch;
}

// A time block's lag curve; with `cycles` a repeat or scratch shorter than the block
// gives one period with a cycle.
std::string lagCurve(std::string_view modeId, int variant, int ticks, std::string_view lengthText,
                     bool cycles)
{
    const int mode = catalog::modeIndex(modeId);
    if (mode == modeNormal && cycles)
        return "0~0/192~0";
    if (!isTimePreset(mode))
        return {};
    const Block block = shapes::presetBlock(mode, variant);
    double beats = blockBeats(ticks, lengthText);

    Curve curve;
    curve.from = static_cast<std::uint8_t>(mode + 1);
    curve.keep = mode == modeHalf && speedKeepsPitch(block) ? 1 : 0;
    double period = 0;
    if (mode == modeRepeat)
        period = shapes::repeatSliceBeats(block.variant);
    else if (mode == modeScratch)
        period = shapes::scratchPeriodBeats(block.variant);
    if (cycles && period > 0 && period < beats)
    {
        curve.cycle = static_cast<std::uint16_t>(
            std::clamp<long>(std::lround(period * kCurveCycleUnit), 1, kCurveMaxLag));
        if (mode == modeRepeat)
        {
            // Each cycle replays from the block's start: no lag within one.
            curve.pointCount = 2;
            curve.points[0] = {0, 0, 0};
            curve.points[1] = {kCurveUnit, 0, 0};
            return serialiseCurve(curve);
        }
        beats = curve.cycle / double{kCurveCycleUnit};
    }
    const Pattern none;
    Values at{};
    Values before{};
    sample([&](double x) { return shapes::timeBlockAt(block, none, beats, x).lag * kCurveUnit; },
           kCurveMaxLag, at, before);
    // A staircase of many short repeats needs two points a step: up to 96 then, and past
    // that the steps are smoothed over.
    const auto runs = runsWithJumps(at.data(), before.data(), kLagJump);
    if (fitRuns(runs, false, kTolerance, kPresetPoints, true, curve) < 0 &&
        fitRuns(runs, false, kTolerance, kMaxPoints, true, curve) < 0)
        fitRuns(runsWithJumps(at.data(), before.data(), kCurveMaxLag + 1.0), false, kTolerance, kMaxPoints,
                true, curve);
    return serialiseCurve(curve);
}

// Fits a sampled level (0..192) with bent lines: at most 32 points at the tolerance, or
// up to 96 when 32 do not suffice.
void fitLevels(const Values& at, const Values& before, Curve& curve)
{
    fitRuns(runsWithJumps(at.data(), before.data(), kLevelJump), true, kTolerance, kMaxPoints, true, curve);
}

// A level shape over the block, or over one period with a cycle when it repeats sooner.
template <typename Level> void levelCurve(Level&& level, double beats, double period, Curve& curve)
{
    double span = beats;
    if (period > 0 && period < beats)
    {
        curve.cycle = static_cast<std::uint16_t>(
            std::clamp<long>(std::lround(period * kCurveCycleUnit), 1, kCurveMaxLag));
        span = curve.cycle / double{kCurveCycleUnit};
    }
    Values at{};
    Values before{};
    sample([&](double x) { return level(x, x * span) * kCurveUnit; }, kCurveUnit, at, before);
    fitLevels(at, before, curve);
}

// Reads one decimal number ("12", "-3.5", "0.25"); false when the text is none.
bool readNumber(std::string_view s, double& value)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
    {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double v = 0;
    double scale = 1;
    bool digits = false;
    bool point = false;
    for (char c : s)
    {
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
        {
            digits = true;
            if (point)
                v += (c - '0') * (scale /= 10);
            else
                v = v * 10 + (c - '0');
        }
        else
            return false;
    }
    value = negative ? -v : v;
    return digits;
}

} // namespace

double blockBeats(int ticks, std::string_view lengthText)
{
    Pattern layer;
    if (const auto length = parseLayerLength(lengthText))
    {
        layer.length = length->length;
        layer.freeLength = length->freeLength;
    }
    return std::clamp(ticks, 1, kTicks) * layer.beats() / kTicks;
}

std::string customFrom(std::string_view modeId, int variant, int ticks, std::string_view lengthText)
{
    return lagCurve(modeId, variant, ticks, lengthText, true);
}

std::string curveFrom(std::string_view modeId, int variant, int ticks, std::string_view lengthText)
{
    return lagCurve(modeId, variant, ticks, lengthText, false);
}

std::string drawnFrom(int variant, int ticks, std::string_view lengthText)
{
    const auto table = catalog::volumeVariants();
    const bool known = variant >= 0 && variant < static_cast<int>(table.size());
    const int index = known ? variant : 0;
    const auto& row = table[static_cast<std::size_t>(index)];
    double period = 0;
    switch (row.kind)
    {
    case 4:  // pumps
    case 5:  // gates
    case 10: // swing
    case 11: // saws
    case 12: // ramps
    case 13: // tremolos
        period = row.a;
        break;
    case 9: // step patterns, a bar of four beats
        period = 4;
        break;
    default:
        break;
    }
    Curve curve;
    curve.shape = static_cast<std::uint8_t>(index + 1);
    levelCurve([&](double x, double b) { return shapes::volumeShapeGain(index, x, b); },
               blockBeats(ticks, lengthText), period, curve);
    normaliseCurve(curve, modeDrawn);
    return serialiseCurve(curve);
}

std::string filterDrawnFrom(int variant, int ticks, std::string_view lengthText)
{
    const auto table = catalog::filterVariants();
    const int index = variant >= 0 && variant < static_cast<int>(table.size()) ? variant : 0;
    Curve curve;
    curve.tone = static_cast<std::uint8_t>(index + 1);
    levelCurve([&](double x, double b)
               { return shapes::filterLevel(shapes::filterShapeAt(index, x, b).frequency); },
               blockBeats(ticks, lengthText), table[static_cast<std::size_t>(index)].x, curve);
    normaliseCurve(curve, modeFilterDrawn);
    return serialiseCurve(curve);
}

std::string fitDrawn(std::string_view samples, int cycle, int most)
{
    constexpr std::size_t kMostSamples = 3072;
    std::vector<double> values;
    std::size_t from = 0;
    while (from <= samples.size() && values.size() < kMostSamples)
    {
        auto to = samples.find(',', from);
        if (to == std::string_view::npos)
            to = samples.size();
        double v = 0;
        if (readNumber(samples.substr(from, to - from), v) && std::isfinite(v))
            values.push_back(std::clamp(v, 0.0, double{kCurveUnit}));
        from = to + 1;
    }
    if (values.size() < 2)
        return {};
    // One value per t across the span: the drawing read at t = 0..192.
    Values at{};
    const double last = static_cast<double>(values.size() - 1);
    for (int t = 0; t <= kCurveUnit; ++t)
    {
        const double x = t * last / kCurveUnit;
        const auto i = static_cast<std::size_t>(std::min(std::floor(x), last - 1));
        at[static_cast<std::size_t>(t)] =
            values[i] + (values[i + 1] - values[i]) * (x - static_cast<double>(i));
    }
    most = std::clamp(most, 2, kMaxPoints);
    Curve curve;
    curve.cycle = static_cast<std::uint16_t>(std::clamp(cycle, 0, kCurveMaxLag));
    // A fine fit when many points are allowed, else (or when it needs more) a coarse one.
    // With very few points allowed, the jumps themselves may not fit: one run then.
    constexpr double kCoarse = 64.0 / 11.0;
    if (most <= kCurveFitPoints ||
        fitRuns(runsOfDrawing(at.data(), 5.0), true, kTolerance, most, false, curve) < 0)
        if (fitRuns(runsOfDrawing(at.data(), 48.0), true, kCoarse, most, true, curve) < 0)
            fitRuns(runsOfDrawing(at.data(), kCurveUnit + 1.0), true, kCoarse, most, true, curve);
    return serialiseCurve(curve);
}

} // namespace vantrel
