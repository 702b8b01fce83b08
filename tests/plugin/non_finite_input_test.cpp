// A burst of NaN and Inf in the host's input: nothing captures, replays or spreads
// it. The output may be non-finite only where the input was, one latency earlier
// (the untouched dry path passes what the host gave), through every slot of the
// default bank and every factory pattern.
#include <gtest/gtest.h>

#include "plugin/processor_harness.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include <cmath>
#include <limits>

namespace vantrel
{
namespace
{

using test::ProcessorHarness;

constexpr int kBurstStart = 4000;
constexpr int kBurstLength = 100;

// Noise with a burst of NaN and Inf in both channels.
juce::AudioBuffer<float> noiseWithBurst(int samples)
{
    auto input = test::noise(2, samples);
    input.applyGain(0.5f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = kBurstStart; i < kBurstStart + kBurstLength; ++i)
            input.setSample(ch, i,
                            (i & 1) != 0 ? std::numeric_limits<float>::quiet_NaN()
                                         : -std::numeric_limits<float>::infinity());
    return input;
}

/** The first output sample that is not finite though the input a latency earlier was. */
::testing::AssertionResult spreadsNothing(const juce::AudioBuffer<float>& input,
                                          const juce::AudioBuffer<float>& output)
{
    constexpr int latency = ZavidezEdereveva::kLatencySamples;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
            if (!std::isfinite(output.getSample(ch, i)) &&
                (i < latency || std::isfinite(input.getSample(ch, i - latency))))
                return ::testing::AssertionFailure()
                       << "non-finite output at sample " << i << " of channel " << ch << ", "
                       << i - kBurstStart << " after the burst began";
    return ::testing::AssertionSuccess();
}

// Odd block sizes, so the burst straddles block edges.
int blockSize(int index)
{
    constexpr int sizes[] = {512, 37, 1, 256, 1024, 77};
    return sizes[index % 6];
}

TEST(NonFiniteInput, NoSlotOfTheDefaultBankReplaysOrSpreadsABurst)
{
    for (int slot = 0; slot < 12; ++slot)
    {
        ProcessorHarness harness;
        harness.processor->selectSlot(slot);
        const auto input = noiseWithBurst(120000); // 2.5 s: the slot's whole bar and its repeats
        const auto output = harness.run(input, blockSize);
        EXPECT_TRUE(spreadsNothing(input, output)) << "slot " << slot + 1;
    }
}

TEST(NonFiniteInput, NoFactoryPatternReplaysOrSpreadsABurst)
{
    ProcessorHarness harness;
    const auto input = noiseWithBurst(96000);
    for (const auto& row : factoryRows())
    {
        if (row.text.empty())
            continue;
        const auto pattern = parsePattern(row.text);
        ASSERT_TRUE(pattern.has_value()) << row.name;
        harness.processor->setSlotPattern(0, *pattern);
        harness.processor->selectSlot(0);
        const auto output = harness.run(input, blockSize);
        EXPECT_TRUE(spreadsNothing(input, output)) << row.name;
    }
}

} // namespace
} // namespace vantrel
