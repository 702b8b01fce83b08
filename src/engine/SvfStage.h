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
    double a1 = 1.0;   // 1 / (1 + g (g + k))
    double ga1 = 0.0;  // g a1 and g g a1, multiplied out once instead of every sample,
    double gga1 = 0.0; // in the order the step would multiply them

    static SvfCoefficients make(double gIn, double kIn) noexcept
    {
        const double a1 = 1.0 / (1.0 + gIn * (gIn + kIn));
        return {gIn, kIn, a1, gIn * a1, gIn * gIn * a1};
    }
};

/** The low-pass and band-pass outputs of one step. */
template <typename Value> struct SvfOutputs
{
    Value lp;
    Value bp;
};

/**
 * Steps a stage with integrator states s1, s2 by one input sample. Value is double,
 * or a vector of doubles that steps several channels' stages at once. [audio thread]
 */
template <typename Value>
inline SvfOutputs<Value> svfTick(const SvfCoefficients& c, Value& s1, Value& s2, Value x) noexcept
{
    const Value d = x - s2;
    const Value bp = c.a1 * s1 + c.ga1 * d;
    const Value lp = s2 + c.ga1 * s1 + c.gga1 * d;
    s1 = 2.0 * bp - s1;
    s2 = 2.0 * lp - s2;
    return {lp, bp};
}

/** Sets a value that has decayed below any audible level to exactly zero (no denormals). */
template <typename T> inline void flushTiny(T& value) noexcept
{
    if (value < static_cast<T>(1e-25) && value > static_cast<T>(-1e-25))
        value = 0;
}

} // namespace vantrel
