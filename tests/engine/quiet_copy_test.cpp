// The idle layer's copy: ring write, 8-sample delay and peak, in every form this
// processor can run, against a plain sample-by-sample statement of what it must do.
#include "engine/QuietCopy.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vantrel
{
namespace
{

// Everything one copy leaves behind. feed and expected each fill one of these, so that the tests
// can compare them field by field.
struct Outcome
{
    std::vector<float> out;
    std::vector<float> ring;
    // The delay's carry between runs: after a run it holds the last eight inputs, or older carried
    // values if the run was shorter than eight.
    float pending[8] = {};
    float peak = 0.0f;
};

// Feeds `input` through the copy in runs of the given lengths, starting at ring slot `first`.
Outcome feed(QuietCopyFunction copy, const std::vector<float>& input, const std::vector<int>& runs,
             std::size_t first, std::size_t ringSize)
{
    Outcome o;
    // Starts as the input, because the copy rewrites the samples in place.
    o.out = input;
    // The -1 fill makes a missed or misplaced ring write show up in the comparison.
    o.ring.assign(ringSize, -1.0f);
    // Distinct nonzero values from 0.25 to 2.0, so the first eight outputs show the carry is used,
    // and 2.0 is a known peak.
    for (int j = 0; j < 8; ++j)
        o.pending[j] = 0.25f * static_cast<float>(j + 1); // what came before
    std::size_t done = 0;
    for (int run : runs)
    {
        // The start slot moves on by the samples already written and wraps with the mask, which
        // needs ringSize to be a power of two.
        const RingWrite target{o.ring.data(), ringSize - 1, (first + done) & (ringSize - 1), 64};
        // The peak is passed back in, so it builds up across runs instead of restarting.
        o.peak = copy(o.out.data() + done, run, target, o.pending, o.peak);
        done += static_cast<std::size_t>(run);
    }
    return o;
}

// What the copy must do, one sample at a time.
Outcome expected(const std::vector<float>& input, std::size_t first, std::size_t ringSize)
{
    Outcome o;
    o.ring.assign(ringSize, -1.0f);
    std::vector<float> history;
    for (int j = 0; j < 8; ++j)
        history.push_back(0.25f * static_cast<float>(j + 1));
    // History is the eight carried values followed by the input, so output k is history[k]: the
    // input delayed by eight.
    history.insert(history.end(), input.begin(), input.end());
    for (std::size_t k = 0; k < input.size(); ++k)
    {
        // The ring receives the undelayed input.
        o.ring[(first + k) & (ringSize - 1)] = input[k];
        // Adding +0 turns -0 into +0 and leaves NaN as NaN, which the bitwise checks rely on.
        const float out = history[k] + 0.0f;
        o.out.push_back(out);
        // A comparison with NaN is false, so NaN never becomes the peak.
        if (std::abs(out) > o.peak)
            o.peak = std::abs(out);
    }
    // The last eight of history become the carry, including older carried values when the input is
    // shorter than eight.
    for (int j = 0; j < 8; ++j)
        o.pending[j] = history[history.size() - 8 + static_cast<std::size_t>(j)];
    return o;
}

// Fixed-seed linear congruential noise: the top 24 bits scaled to [0,1), centred, then scaled to
// [-0.45, 0.45). This gives the same input on every run.
std::vector<float> signal(std::size_t n)
{
    std::vector<float> s(n);
    std::uint32_t seed = 99;
    for (auto& v : s)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.9f;
    }
    return s;
}

// Both the portable and the fastest form must match the sample-by-sample reference bit for bit,
// whatever the run lengths.
TEST(QuietCopy, EveryFormWritesDelaysAndMeasuresExactly)
{
    struct Case
    {
        const char* what;
        std::vector<int> runs;
        std::size_t first;
    };
    // A 64-slot ring, so that runs wrap around its end.
    const Case cases[] = {
        {"one long run", {200}, 0},
        {"wraps mid-run", {100}, 50},
        {"shorter than the delay", {1, 3, 7}, 60},
        {"around the vector width", {8, 15, 16, 17, 31, 33}, 5},
        {"single samples", std::vector<int>(40, 1), 30},
    };
    for (const Case& c : cases)
    {
        std::size_t n = 0;
        for (int run : c.runs)
            n += static_cast<std::size_t>(run);
        auto input = signal(n);
        const Outcome want = expected(input, c.first, 64);
        for (QuietCopyFunction copy : {portableQuietCopy(), fastestQuietCopy()})
        {
            const Outcome got = feed(copy, input, c.runs, c.first, 64);
            // Compared as bits, so a -0 against +0 counts as a mismatch.
            for (std::size_t k = 0; k < n; ++k)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(got.out[k]), std::bit_cast<std::uint32_t>(want.out[k]))
                    << c.what << " at " << k;
            EXPECT_EQ(got.ring, want.ring) << c.what;
            for (int j = 0; j < 8; ++j)
                EXPECT_EQ(got.pending[j], want.pending[j]) << c.what;
            EXPECT_EQ(got.peak, want.peak) << c.what;
        }
    }
}

TEST(QuietCopy, NegativeZeroGoesOutPositiveAndNaNNeverBecomesThePeak)
{
    std::vector<float> input(40, -0.0f);
    input[20] = std::numeric_limits<float>::quiet_NaN();
    input[21] = -0.5f;
    for (QuietCopyFunction copy : {portableQuietCopy(), fastestQuietCopy()})
    {
        const Outcome got = feed(copy, input, {40}, 0, 64);
        // Outputs 0 to 7 are the carried values, and 28 and 29 are inputs 20 and 21 delayed by
        // eight.
        for (std::size_t k = 8; k < 40; ++k)
        {
            if (k != 28 && k != 29)
            {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got.out[k]), 0u) << k;
            }
        }
        EXPECT_TRUE(std::isnan(got.out[28]));
        EXPECT_EQ(got.out[29], -0.5f);
        // 2.0 is the last carried value, 0.25·8. Neither NaN nor -0.5 beats it.
        EXPECT_EQ(got.peak, 2.0f); // the largest of what came before
    }
}

// The reference runs each layer over the whole input before the next one, in place, so each layer
// feeds the next. The series form interleaves all four layers run by run. Agreement shows that
// each layer's ring, carry and peak stay separate.
TEST(QuietCopy, TheSeriesFormIsFourOneLayerCopiesInTurn)
{
    // Runs that wrap the rings at different places (each layer's ring starts elsewhere),
    // shorter and longer than a vector, and a -0 and a NaN on the way through.
    const std::vector<std::vector<int>> runSets = {{200}, {1, 3, 7, 8, 9}, {15, 16, 17, 31, 33}, {5, 64, 3}};
    for (const auto& runs : runSets)
    {
        std::size_t n = 0;
        for (int run : runs)
            n += static_cast<std::size_t>(run);
        auto input = signal(n);
        input[n / 2] = -0.0f;
        input[n / 3] = std::numeric_limits<float>::quiet_NaN();
        constexpr std::size_t kRing = 64;
        // Start slots chosen so each ring wraps at a different point; 63 wraps after a single
        // sample.
        const std::size_t firsts[kSeriesLayers] = {0, 13, 50, 63};

        // Four one-layer copies in turn, each on the whole input.
        std::vector<float> want = input;
        std::vector<std::vector<float>> wantRings(kSeriesLayers, std::vector<float>(kRing, -1.0f));
        float wantPending[kSeriesLayers][8];
        float wantPeaks[kSeriesLayers] = {};
        for (int s = 0; s < kSeriesLayers; ++s)
        {
            // Each layer gets its own carry values, from 0.1 to 3.2, so a mix-up between layers
            // would show.
            for (int j = 0; j < 8; ++j)
                wantPending[s][j] = 0.1f * static_cast<float>(s * 8 + j + 1);
            std::size_t done = 0;
            for (int run : runs)
            {
                const RingWrite target{wantRings[static_cast<std::size_t>(s)].data(), kRing - 1,
                                       (firsts[s] + done) & (kRing - 1), 64};
                wantPeaks[s] =
                    portableQuietCopy()(want.data() + done, run, target, wantPending[s], wantPeaks[s]);
                done += static_cast<std::size_t>(run);
            }
        }

        for (QuietSeriesFunction series : {portableQuietSeries(), fastestQuietSeries()})
        {
            std::vector<float> got = input;
            std::vector<std::vector<float>> rings(kSeriesLayers, std::vector<float>(kRing, -1.0f));
            float pending[kSeriesLayers][8];
            float peaks[kSeriesLayers] = {};
            for (int s = 0; s < kSeriesLayers; ++s)
                for (int j = 0; j < 8; ++j)
                    pending[s][j] = 0.1f * static_cast<float>(s * 8 + j + 1);
            std::size_t done = 0;
            for (int run : runs)
            {
                RingWrite targets[kSeriesLayers];
                for (int s = 0; s < kSeriesLayers; ++s)
                    targets[s] = {rings[static_cast<std::size_t>(s)].data(), kRing - 1,
                                  (firsts[s] + done) & (kRing - 1), 64};
                // One call covers all four layers for this run, taking one target, carry and peak
                // per layer.
                series(got.data() + done, run, targets, pending, peaks);
                done += static_cast<std::size_t>(run);
            }
            for (std::size_t k = 0; k < n; ++k)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(got[k]), std::bit_cast<std::uint32_t>(want[k]))
                    << runs.size() << " runs, at " << k;
            for (int s = 0; s < kSeriesLayers; ++s)
            {
                const auto& ring = rings[static_cast<std::size_t>(s)];
                const auto& wantRing = wantRings[static_cast<std::size_t>(s)];
                for (std::size_t k = 0; k < kRing; ++k)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(ring[k]),
                              std::bit_cast<std::uint32_t>(wantRing[k]))
                        << "layer " << s << " ring slot " << k;
                for (int j = 0; j < 8; ++j)
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(pending[s][j]),
                              std::bit_cast<std::uint32_t>(wantPending[s][j]));
                EXPECT_EQ(peaks[s], wantPeaks[s]) << "layer " << s;
            }
        }
    }
}

} // namespace
} // namespace vantrel
