// Every factory row through the processor, as a host plays it: two full passes of the
// pattern (every step of every layer sounds at least twice), in two host block sizes.
// The output must be finite, free of denormals, the same for both block sizes, and
// without a click where one host block ends and the next begins.
#include <gtest/gtest.h>

#include "processor_harness.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include <cmath>
#include <string>

using vantrel::test::ProcessorHarness;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTempo = 120.0;
constexpr int kPasses = 2;
constexpr int kBlockSizes[] = {512, 97}; // 97 is prime: its boundaries fall everywhere in a 512 block

// Two sines and a little noise, different per channel: smooth enough that a click
// stands out, busy enough that every lane has something to work on.
juce::AudioBuffer<float> sweepInput(int samples)
{
    juce::AudioBuffer<float> buffer(2, samples);
    std::uint32_t seed = 12345;
    for (int i = 0; i < samples; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = ((seed >> 8) / 16777216.0 - 0.5) * 0.02;
        const double t = i / kRate;
        buffer.setSample(0, i, static_cast<float>(0.4 * std::sin(2 * M_PI * 220.0 * t) + noise));
        buffer.setSample(1, i, static_cast<float>(0.3 * std::sin(2 * M_PI * 331.0 * t + 1.0) - noise));
    }
    return buffer;
}

struct Steps
{
    double atBoundary = 0.0; // largest step from the last sample of a host block to the first of the next
    double inside = 0.0;     // largest step between two samples of one host block
    int where = 0;           // where the largest boundary step is
};

Steps stepsOf(const juce::AudioBuffer<float>& out, int blockSize)
{
    Steps steps;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = 1; i < out.getNumSamples(); ++i)
        {
            const double step =
                std::abs(static_cast<double>(out.getSample(ch, i)) - out.getSample(ch, i - 1));
            if (i % blockSize != 0)
                steps.inside = std::max(steps.inside, step);
            else if (step > steps.atBoundary)
            {
                steps.atBoundary = step;
                steps.where = i;
            }
        }
    return steps;
}
} // namespace

TEST(FactorySweep, EveryRowPlaysTwoFullPassesCleanlyInAnyHostBlockSize)
{
    int rows = 0;
    for (const auto& row : vantrel::factoryRows())
    {
        if (row.text.empty())
            continue;
        const std::string name(row.name);
        const auto pattern = vantrel::parsePattern(std::string(row.text));
        ASSERT_TRUE(pattern.has_value()) << name;
        double beats = pattern->beats();
        for (const auto& layer : pattern->layers)
            beats = std::max(beats, layer.beats());
        const int samples = static_cast<int>(std::ceil(kPasses * beats * 60.0 / kTempo * kRate)) +
                            vantrel::ZavidezEdereveva::kLatencySamples;
        const auto input = sweepInput(samples);

        juce::AudioBuffer<float> outputs[2];
        for (int k = 0; k < 2; ++k)
        {
            ProcessorHarness h(kRate, 512);
            h.processor->setSlotPattern(0, *pattern);
            h.processor->selectSlot(0);
            const int blockSize = kBlockSizes[k];
            outputs[k] = h.run(input, [blockSize](int) { return blockSize; });
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < samples; ++i)
            {
                const float v = outputs[0].getSample(ch, i);
                ASSERT_TRUE(std::isfinite(v)) << name << " channel " << ch << " sample " << i;
                ASSERT_TRUE(v == 0.0f || std::fpclassify(v) == FP_NORMAL)
                    << name << " channel " << ch << " sample " << i;
                ASSERT_EQ(v, outputs[1].getSample(ch, i)) << name << " channel " << ch << " sample " << i;
            }
        // A block boundary has no meaning to the pattern: a step there larger than
        // every step the row makes inside host blocks is a click the blocks made (lost
        // state, a dropped or repeated sample). The crushing rows step by up to 0.75
        // everywhere; the smooth ones by about 0.03, which bounds them as tightly.
        for (int k = 0; k < 2; ++k)
        {
            const auto steps = stepsOf(outputs[k], kBlockSizes[k]);
            EXPECT_LE(steps.atBoundary, steps.inside)
                << name << " block " << kBlockSizes[k] << " at sample " << steps.where;
        }
        ++rows;
    }
    EXPECT_EQ(rows, 193);
}
