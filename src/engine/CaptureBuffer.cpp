#include "engine/CaptureBuffer.h"

#include "engine/SincTable.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

void CaptureBuffer::prepare(double sampleRate, int maximumBlock)
{
    const auto needed = std::max<std::int64_t>(
        18, maximumBlock + static_cast<std::int64_t>(std::ceil(16.0 * sampleRate)) + 32 + 17);
    std::int64_t size = 1;
    while (size < needed)
        size <<= 1;
    mask = size - 1;
    for (auto& channel : data)
        channel.assign(static_cast<std::size_t>(size), 0.0f);
    count = 0;
}

void CaptureBuffer::clear() noexcept
{
    for (auto& channel : data)
        std::fill(channel.begin(), channel.end(), 0.0f);
    count = 0;
}

void CaptureBuffer::read(double x, Resample mode, float out[kChannels]) const noexcept
{
    const std::int64_t newest = now();
    if (x < -8.0 || static_cast<double>(newest) - x > static_cast<double>(maxLag()))
    {
        out[0] = out[1] = 0.0f;
        return;
    }
    if (mode == Resample::vintage)
    {
        const auto k = std::min(static_cast<std::int64_t>(std::floor(x + 1e-9)), newest - kMinLag);
        out[0] = stored(0, k);
        out[1] = stored(1, k);
        return;
    }
    // Fractions are kept to 20 bits so that whole positions reached by sums of
    // small steps still read stored samples exactly.
    auto whole = static_cast<std::int64_t>(std::floor(x));
    double fraction = std::round((x - static_cast<double>(whole)) * 1048576.0) / 1048576.0;
    if (fraction >= 1.0)
    {
        ++whole;
        fraction = 0.0;
    }
    if (newest - whole < kMinLag || (newest - whole == kMinLag && fraction > 0.0))
    {
        // Closer than the latency: read the newest sample the latency allows.
        out[0] = stored(0, newest - kMinLag);
        out[1] = stored(1, newest - kMinLag);
        return;
    }
    if (fraction == 0.0)
    {
        out[0] = stored(0, whole);
        out[1] = stored(1, whole);
        return;
    }
    readSinc(whole, fraction, out);
}

void CaptureBuffer::readSinc(std::int64_t base, double fraction, float out[kChannels]) const noexcept
{
    const auto& table = SincTable::get();
    // lag = now - x, c = ceil(lag) = now - base, so (c - lag) * 512 is the fraction's phase.
    const double e = fraction * SincTable::kPhases;
    const int o = std::min(SincTable::kPhases - 1, static_cast<int>(e));
    const auto f = static_cast<float>(e - o);
    const auto& a = table.row(o);
    const auto& b = table.row(o + 1);
    const std::int64_t first = base - 7;
    float sum0 = 0.0f;
    float sum1 = 0.0f;
    if (first >= 0 && count - first <= mask + 1)
    {
        for (int j = 0; j < SincTable::kTaps; ++j)
        {
            const auto tap = static_cast<std::size_t>(j);
            const float w = a[tap] + f * (b[tap] - a[tap]);
            const auto index = static_cast<std::size_t>((first + j) & mask);
            sum0 += w * data[0][index];
            sum1 += w * data[1][index];
        }
    }
    else
    {
        for (int j = 0; j < SincTable::kTaps; ++j)
        {
            const auto tap = static_cast<std::size_t>(j);
            const float w = a[tap] + f * (b[tap] - a[tap]);
            sum0 += w * stored(0, first + j);
            sum1 += w * stored(1, first + j);
        }
    }
    out[0] = sum0;
    out[1] = sum1;
}

} // namespace vantrel
