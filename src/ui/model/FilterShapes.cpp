/*
 * Turns a filter-lane block into the filter setting it asks for at one moment of its run. Table
 * variants go through filterShapeAt and drawn curves through drawnFilterAt. filterBlockAt chooses
 * between them by the block's mode and replaces their amount of 1 with the block's wet share.
 * filterLevel maps a frequency back onto the drawn 0..1 scale.
 */
#include "ui/model/FilterShapes.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurvePool.h"
#include "ui/model/VolumeShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::shapes
{
namespace
{

const catalog::FilterVariant& filterRow(int variant) noexcept
{
    const auto table = catalog::filterVariants();
    if (variant < 0 || static_cast<std::size_t>(variant) >= table.size())
        return table[0]; // "lpdown"
    return table[static_cast<std::size_t>(variant)];
}

} // namespace

FilterSetting filterShapeAt(int variant, double progress, double beats) noexcept
{
    const auto& row = filterRow(variant);
    double s = std::clamp(progress, 0.0, 1.0);
    if (row.x > 0.0)
    {
        // A wobble: a raised cosine of its period, from the block's start.
        const double phase = std::fmod(std::max(0.0, beats), row.x) / row.x;
        s = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * phase);
    }
    FilterSetting setting;
    setting.kind = row.kind;
    setting.frequency = row.from * std::pow(row.to / row.from, s);
    setting.q = row.q;
    setting.amount = 1.0;
    return setting;
}

FilterSetting drawnFilterAt(const Curve& curve, double progress, double beats) noexcept
{
    const int tone = curve.tone;
    const auto count = static_cast<int>(catalog::filterVariants().size());
    // Tone counts from 1, so tone 3 reads row 2, while tone 0 or a tone past the table reads row
    // 0.
    const auto& row = filterRow(tone >= 1 && tone <= count ? tone - 1 : 0);
    FilterSetting setting;
    setting.kind = row.kind;
    setting.q = row.q;
    // Level 0 gives 20 Hz, 0.5 about 632 Hz, and 1 gives 20 kHz.
    setting.frequency = 20.0 * std::pow(1000.0, drawnCurveLevel(curve, progress, beats));
    setting.amount = 1.0;
    return setting;
}

FilterSetting filterBlockAt(const Block& block, const Pattern& layer, double progress, double beats) noexcept
{
    FilterSetting setting = block.mode == modeFilterDrawn
                                ? drawnFilterAt(blockCurve(layer, block), progress, beats)
                                : filterShapeAt(block.variant, progress, beats);
    // Wet is clamped first, so a wet of 250 still plays as amount 1.
    setting.amount = std::clamp(static_cast<int>(block.wet), 0, 100) / 100.0;
    return setting;
}

double filterLevel(double frequency) noexcept
{
    // Inverse of the drawn mapping: 2 kHz gives 2/3, anything below 20 Hz gives 0 and anything
    // above 20 kHz gives 1.
    return std::clamp(std::log(std::max(20.0, frequency) / 20.0) / std::log(1000.0), 0.0, 1.0);
}

} // namespace vantrel::shapes
