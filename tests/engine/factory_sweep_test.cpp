// Every factory pattern, all its layers in series as the processor plays them: finite,
// free of denormals, and the same whatever the host block size.
#include "engine/LayerChain.h"
#include "engine_render.h"
#include "ui/model/FactoryPatterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace vantrel
{
namespace
{

using test::Stereo;

// Renders a slot's layers through the layer chain, in host blocks of `blockSize`.
Stereo renderSlot(const Stereo& input, const Pattern& slot, double rate, int blockSize)
{
    // The chain is prepared for 4096 samples, the largest block these tests use. No settings are
    // applied, so the chain's defaults are in effect.
    const auto chain = std::make_unique<LayerChain>();
    chain->prepare(rate, 4096, 2);
    Stereo out = input;
    const double tempo = 126.0;
    const double samplesPerBeat = rate * 60.0 / tempo;
    for (std::size_t done = 0; done < out.size();)
    {
        const int n = static_cast<int>(std::min<std::size_t>(blockSize, out.size() - done));
        float* channels[2] = {out.left.data() + done, out.right.data() + done};
        // The beats passed are those of each block's first sample, counted from 0 at 126 BPM.
        chain->process(channels, 2, n, slot, 0, {true, static_cast<double>(done) / samplesPerBeat, tempo});
        done += static_cast<std::size_t>(n);
    }
    return out;
}

// Empty factory rows are skipped. Each pattern keeps its row's name for failure messages.
std::vector<std::pair<std::string, Pattern>> factoryPatterns()
{
    std::vector<std::pair<std::string, Pattern>> patterns;
    for (const auto& row : factoryRows())
        if (!row.text.empty())
            patterns.emplace_back(std::string(row.name), test::patternFrom(std::string(row.text)));
    return patterns;
}

TEST(FactorySweep, EveryPatternStaysFiniteAndFreeOfDenormals)
{
    const auto patterns = factoryPatterns();
    ASSERT_FALSE(patterns.empty());
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        // The input is 1.3 s long at each rate, generated at that rate.
        const Stereo input = test::testSignal(static_cast<std::size_t>(rate * 1.3), rate);
        for (const auto& [name, pattern] : patterns)
        {
            const Stereo out = renderSlot(input, pattern, rate, 512);
            for (std::size_t i = 0; i < out.size(); ++i)
                for (float v : {out.left[i], out.right[i]})
                {
                    ASSERT_TRUE(std::isfinite(v)) << name << " at " << i;
                    // Zero is allowed. Any other value must be normal, so a subnormal output
                    // fails.
                    ASSERT_TRUE(v == 0.0f || std::fpclassify(v) == FP_NORMAL) << name << " at " << i;
                }
        }
    }
}

TEST(FactorySweep, EveryPatternIsTheSameWhateverTheHostBlockSize)
{
    const Stereo input = test::testSignal(60000);
    for (const auto& [name, pattern] : factoryPatterns())
    {
        // The 4096-sample reference splits 60000 samples into 14 full blocks and one of 2656.
        // Block size 13 puts block edges at places 512 and 4096 never reach.
        const Stereo reference = renderSlot(input, pattern, 48000.0, 4096);
        for (int blockSize : {13, 512})
        {
            const Stereo out = renderSlot(input, pattern, 48000.0, blockSize);
            for (std::size_t i = 0; i < out.size(); ++i)
            {
                // Samples are compared for exact equality, not within a tolerance.
                ASSERT_EQ(out.left[i], reference.left[i]) << name << " block " << blockSize << " at " << i;
                ASSERT_EQ(out.right[i], reference.right[i]) << name << " block " << blockSize << " at " << i;
            }
        }
    }
}

} // namespace
} // namespace vantrel
