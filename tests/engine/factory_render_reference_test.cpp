// Every factory pattern's render against reference renders, so that a faster kernel
// cannot change the sound by more than -120 dB relative to full scale.
//
// On every run: spot samples of each pattern's render (both channels at 32 points
// spread over 1.25 s) against fixtures/factory_render_points.bin, written by the code
// that was measured before the engine's kernels were sped up. VANTREL_REGENERATE_FIXTURES
// rewrites it (review why the sound changed first).
//
// On request (scripts/compare-factory-renders.sh): with VANTREL_RENDER_WRITE=<dir> every
// sample of every pattern's render, at the default settings and with "Warm" on the
// highs, is written to <dir>; with VANTREL_RENDER_REFERENCE=<dir> it is compared with
// what an older build wrote there.
#include "engine/LayerChain.h"
#include "engine_render.h"
#include "ui/model/FactoryPatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vantrel
{
namespace
{

using test::Stereo;

constexpr double kRate = 48000.0;
constexpr double kTempo = 126.0;
constexpr double kLimit = 1e-6; // -120 dB relative to full scale
constexpr int kPoints = 32;

// Each call builds a fresh chain, so no filter or smoothing state carries from one case to the
// next. It renders in fixed 512-sample blocks, the most the chain is prepared for, and the last
// block may be shorter.
Stereo renderSlot(const Stereo& input, const Pattern& slot, const EngineSettings& settings)
{
    const auto chain = std::make_unique<LayerChain>();
    chain->prepare(kRate, 512, 2);
    // The settings are applied before the first block, so the whole render runs with them.
    chain->apply(settings);
    Stereo out = input;
    const double samplesPerBeat = kRate * 60.0 / kTempo;
    for (std::size_t done = 0; done < out.size();)
    {
        const int n = static_cast<int>(std::min<std::size_t>(512, out.size() - done));
        float* channels[2] = {out.left.data() + done, out.right.data() + done};
        // The position is given as {playing, beats, tempo}, with beats counted from song position
        // 0 at the block's first sample. At 126 BPM a beat is about 22857.14 samples, so the
        // second block starts near beat 0.0224 and block starts never fall on whole beats.
        chain->process(channels, 2, n, slot, 0, {true, static_cast<double>(done) / samplesPerBeat, kTempo});
        done += static_cast<std::size_t>(n);
    }
    return out;
}

struct Case
{
    std::string name; // the file a full render goes to
    Pattern pattern;
    EngineSettings settings;
};

// The fixture is read back by position, so the order of these cases must stay fixed. Adding,
// removing or reordering factory rows shifts every later slice of the fixture. Empty rows are
// skipped, but names keep the row number: if row 3 is empty, the next case after "row2" is "row4".
// With warm highs on, each row's second case directly follows its plain one.
std::vector<Case> cases(bool withWarmHighs)
{
    std::vector<Case> all;
    const auto rows = factoryRows();
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        if (rows[row].text.empty())
            continue;
        const Pattern pattern = test::patternFrom(std::string(rows[row].text));
        all.push_back({"row" + std::to_string(row + 1), pattern, EngineSettings{}});
        if (withWarmHighs)
        {
            // Only band, split and resample differ from the defaults. Every other field keeps its
            // EngineSettings default.
            EngineSettings warm;
            warm.band = 1;
            warm.bandSplitHz = 250.0f;
            warm.resample = 2;
            all.push_back({"row" + std::to_string(row + 1) + "-warm-highs", pattern, warm});
        }
    }
    return all;
}

// Spreads kPoints indices evenly from the first sample to the last, both included. The
// multiplication comes before the division so integer truncation happens only once. For a size of
// 60000, k = 1 gives 59999 / 31 = 1935 and k = 31 gives 59999. The render must not be empty.
std::size_t pointAt(int k, std::size_t size)
{
    return static_cast<std::size_t>(k) * (size - 1) / (kPoints - 1);
}

// The largest difference between two renders, over both channels.
double largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double largest = 0.0;
    // Only the overlap of the two vectors is compared. The callers pass vectors of equal length.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(static_cast<double>(a[i]) - b[i]));
    return largest;
}

// Builds the L, R, L, R frame layout used by the .f32 files.
std::vector<float> interleaved(const Stereo& s)
{
    std::vector<float> frames(2 * s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        frames[2 * i] = s.left[i];
        frames[2 * i + 1] = s.right[i];
    }
    return frames;
}

TEST(FactoryRenderReference, EveryPatternMatchesTheFullReferenceRendersWhenGiven)
{
    const char* writeTo = std::getenv("VANTREL_RENDER_WRITE");
    const char* compareWith = std::getenv("VANTREL_RENDER_REFERENCE");
    // If both variables are set, the write branch runs for every case and nothing is compared.
    if (writeTo == nullptr && compareWith == nullptr)
        GTEST_SKIP() << "full renders are compared by scripts/compare-factory-renders.sh";
    const char* seconds = std::getenv("VANTREL_RENDER_SECONDS");
    // The default is 8 s, with at least 0.1 s. A value that atof cannot read gives 0, which
    // becomes 0.1 s.
    const double length = seconds != nullptr ? std::max(0.1, std::atof(seconds)) : 8.0;
    const Stereo input = test::testSignal(static_cast<std::size_t>(length * kRate));
    double worst = 0.0;
    std::string worstName;
    int compared = 0;
    for (const auto& c : cases(true))
    {
        const auto frames = interleaved(renderSlot(input, c.pattern, c.settings));
        if (writeTo != nullptr)
        {
            std::ofstream file(std::string(writeTo) + "/" + c.name + ".f32", std::ios::binary);
            file.write(reinterpret_cast<const char*>(frames.data()),
                       static_cast<std::streamsize>(frames.size() * sizeof(float)));
            ASSERT_TRUE(file.good()) << c.name;
            continue;
        }
        std::ifstream file(std::string(compareWith) + "/" + c.name + ".f32", std::ios::binary);
        ASSERT_TRUE(file.good()) << "no reference render " << c.name;
        // The reference buffer is sized from this render. A shorter file fails the gcount check
        // below.
        std::vector<float> reference(frames.size());
        file.read(reinterpret_cast<char*>(reference.data()),
                  static_cast<std::streamsize>(reference.size() * sizeof(float)));
        ASSERT_EQ(file.gcount(), static_cast<std::streamsize>(reference.size() * sizeof(float))) << c.name;
        const double difference = largestDifference(frames, reference);
        EXPECT_LT(difference, kLimit) << c.name;
        // The comparison uses >=, so with equal differences (including all zero) the later case is
        // named.
        if (difference >= worst)
        {
            worst = difference;
            worstName = c.name;
        }
        ++compared;
    }
    // For example, a difference of 1e-7 prints -140 dBFS. Zero prints -999 instead of taking log10
    // of 0.
    if (compareWith != nullptr)
        std::printf("compared %d renders: largest difference %.3g (%.1f dBFS) in %s\n", compared, worst,
                    worst > 0.0 ? 20.0 * std::log10(worst) : -999.0, worstName.c_str());
}

TEST(FactoryRenderReference, SpotSamplesOfEveryPatternMatchTheFixture)
{
    const std::string path = VANTREL_SOURCE_DIR "/tests/engine/fixtures/factory_render_points.bin";
    // 60000 samples is 1.25 s at kRate.
    const Stereo input = test::testSignal(60000);
    std::vector<float> points;
    // The fixture holds only the default-settings render of each row.
    const auto all = cases(false);
    for (const auto& c : all)
    {
        const Stereo out = renderSlot(input, c.pattern, c.settings);
        for (int k = 0; k < kPoints; ++k)
        {
            points.push_back(out.left[pointAt(k, out.size())]);
            points.push_back(out.right[pointAt(k, out.size())]);
        }
    }
    // After regenerating, the file is read back and compared like any other run, which confirms it
    // was written whole.
    if (std::getenv("VANTREL_REGENERATE_FIXTURES") != nullptr)
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(points.data()),
                   static_cast<std::streamsize>(points.size() * sizeof(float)));
        ASSERT_TRUE(file.good());
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << path;
    std::vector<float> reference(points.size());
    file.read(reinterpret_cast<char*>(reference.data()),
              static_cast<std::streamsize>(reference.size() * sizeof(float)));
    // A fixture shorter than the current set of cases fails here.
    ASSERT_EQ(file.gcount(), static_cast<std::streamsize>(reference.size() * sizeof(float)))
        << "the fixture holds another number of patterns";
    // Each case takes 64 floats: left and right alternate, one pair per point.
    const std::size_t perCase = 2 * kPoints;
    for (std::size_t c = 0; c < all.size(); ++c)
    {
        const std::vector<float> mine(points.begin() + c * perCase, points.begin() + (c + 1) * perCase);
        const std::vector<float> theirs(reference.begin() + c * perCase,
                                        reference.begin() + (c + 1) * perCase);
        EXPECT_LT(largestDifference(mine, theirs), kLimit) << all[c].name;
    }
}

} // namespace
} // namespace vantrel
