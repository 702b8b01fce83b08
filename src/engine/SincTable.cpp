/*
 * Builds the interpolation table once per process and hands out that one static instance from
 * get(). Each of the 513 rows holds 16 sinc taps shaped by a Kaiser window with beta 6, then
 * scaled so the row sums to 1.
 */
#include "engine/SincTable.h"

#include <cmath>
#include <numbers>

namespace vantrel
{
namespace
{

// Modified Bessel function of the first kind, order 0, by its power series.
double besselI0(double x) noexcept
{
    const double half = 0.5 * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 200; ++k)
    {
        // Each term is the one before times (x/2 / k)^2, which gives (x/2)^(2k) / (k!)^2 without
        // computing a factorial; the loop stops once a term falls below 1e-17 of the sum, or after
        // 199 terms.
        term *= (half / k) * (half / k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

} // namespace

const SincTable& SincTable::get() noexcept
{
    static const SincTable table;
    return table;
}

SincTable::SincTable() noexcept
{
    constexpr double beta = 6.0;
    const double norm = besselI0(beta);
    for (int i = 0; i <= kPhases; ++i)
    {
        std::array<double, kTaps> taps{};
        double sum = 0.0;
        for (int j = 0; j < kTaps; ++j)
        {
            // Tap 7 is the centre, so x is the tap's distance from the read position: at phase
            // 256, tap 7 sits at -0.5 and tap 8 at +0.5, and row 512 equals row 0 moved one tap
            // later.
            const double x = (j - 7) - static_cast<double>(i) / kPhases;
            const double px = std::numbers::pi * x;
            const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(px) / px;
            // The window spans |x| < 8: at phase 0, tap 15 lies at x = 8 and gets weight 0.
            const double r = x / 8.0;
            const double window = std::abs(r) < 1.0 ? besselI0(beta * std::sqrt(1.0 - r * r)) / norm : 0.0;
            taps[static_cast<std::size_t>(j)] = sinc * window;
            sum += sinc * window;
        }
        // Unity gain at every phase, so a constant signal reads back unchanged.
        for (int j = 0; j < kTaps; ++j)
            rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                static_cast<float>(taps[static_cast<std::size_t>(j)] / sum);
    }
}

} // namespace vantrel
