#include <gtest/gtest.h>

#include "plugin/HitDetector.h"

#include <vector>

namespace
{
// Quiet noise with loud 5 ms bursts at the given sample positions.
std::vector<float> burstsAt(int length, std::initializer_list<int> starts, double rate)
{
    std::vector<float> signal(static_cast<size_t>(length), 0.0f);
    unsigned seed = 1;
    for (auto& s : signal)
    {
        seed = seed * 1664525u + 1013904223u;
        s = 0.002f * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    for (int start : starts)
        for (int i = start; i < std::min(length, start + static_cast<int>(0.005 * rate)); ++i)
            signal[static_cast<size_t>(i)] = (i % 2 == 0 ? 0.8f : -0.8f);
    return signal;
}
} // namespace

TEST(HitDetector, MediumFindsHitsAndIgnoresFurtherOnesFor90ms)
{
    const double rate = 48000.0;
    // A hit at 1000, another 60 ms later (ignored), one 200 ms later (found).
    const auto signal = burstsAt(24000, {1000, 1000 + 2880, 1000 + 9600}, rate);
    vantrel::HitDetector detector;
    detector.prepare(rate);
    detector.setLevel(2);
    const float* channels[] = {signal.data()};
    detector.process(channels, 1, static_cast<int>(signal.size()));
    ASSERT_EQ(detector.hitCount(), 2);
    // The detector is deterministic, so the samples are exact. The first burst is
    // found on its first sample: the fast envelope jumps to 0.8 x 0.041 = 0.033, above
    // the floor (0.015) and far above 2.5 x the slow envelope of the quiet noise.
    EXPECT_EQ(detector.hit(0), 1000);
    // The second is found on its 24th sample: the slow envelope still holds about 0.2
    // from the two bursts before (falling over 200 ms), so the fast one, closing 4.1 %
    // of its distance to 0.8 each sample, must first climb past 2.5 x 0.2 = 0.5.
    EXPECT_EQ(detector.hit(1), 1000 + 9600 + 23);
}

TEST(HitDetector, OffFindsNothingAndQuietInputHasNoHits)
{
    const auto loud = burstsAt(9600, {500}, 48000.0);
    const auto quiet = burstsAt(9600, {}, 48000.0);
    vantrel::HitDetector detector;
    detector.prepare(48000.0);
    const float* loudChannels[] = {loud.data()};
    detector.setLevel(0);
    detector.process(loudChannels, 1, 9600);
    EXPECT_EQ(detector.hitCount(), 0);
    for (int level = 1; level <= 3; ++level)
    {
        detector.clear();
        detector.setLevel(level);
        const float* quietChannels[] = {quiet.data()};
        detector.process(quietChannels, 1, 9600);
        EXPECT_EQ(detector.hitCount(), 0) << "level " << level;
    }
}
