// One second-order state-variable filter stage in trapezoidal (zero-delay-feedback)
// form, shared by the filter lane and the band split.
#pragma once

namespace vantrel
{

/** Coefficients of a stage: g = tan(pi f / rate), damping k = 1 / q. */
struct SvfCoefficients
{
    double g = 0.0;
    double k = 1.4142135623730951;
    double a1 = 1.0; // 1 / (1 + g (g + k))

    static SvfCoefficients make(double gIn, double kIn) noexcept
    {
        return {gIn, kIn, 1.0 / (1.0 + gIn * (gIn + kIn))};
    }
};

/** The low-pass and band-pass outputs of one step. */
struct SvfOutputs
{
    double lp;
    double bp;
};

/** Steps a stage with integrator states s1, s2 by one input sample. [audio thread] */
template <typename State>
inline SvfOutputs svfTick(const SvfCoefficients& c, State& s1, State& s2, double x) noexcept
{
    const double d = x - s2;
    const double bp = c.a1 * s1 + c.g * c.a1 * d;
    const double lp = s2 + c.g * c.a1 * s1 + c.g * c.g * c.a1 * d;
    s1 = static_cast<State>(2.0 * bp - s1);
    s2 = static_cast<State>(2.0 * lp - s2);
    return {lp, bp};
}

/** Sets a value that has decayed below any audible level to exactly zero (no denormals). */
template <typename T> inline void flushTiny(T& value) noexcept
{
    if (value < static_cast<T>(1e-25) && value > static_cast<T>(-1e-25))
        value = 0;
}

} // namespace vantrel
