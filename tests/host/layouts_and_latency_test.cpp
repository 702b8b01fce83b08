// The bus layouts a host may run the plug-in with, and the fixed 32-sample delay
// of an empty pattern at every rate and block size a host may choose.
#include "host_support.h"

#include <gtest/gtest.h>

using vantrel::test::instantiate;

namespace
{
juce::AudioProcessor::BusesLayout layout(const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add(in);
    l.outputBuses.add(out);
    return l;
}

constexpr int kLatency = 32;

// Runs noise through the plug-in in host blocks of the given size while the host
// plays, with the empty pattern selected, and checks the output is the input 32 samples later, bit for bit.
void expectExactDelay(juce::AudioPluginInstance& plugin, int channels, int blockSize, int total)
{
    juce::Random random(blockSize * 7919 + channels);
    juce::AudioBuffer<float> input(channels, total);
    vantrel::test::fillNoise(input, random);

    juce::AudioBuffer<float> output(channels, total);
    juce::MidiBuffer midi;
    vantrel::test::PlayingTransport transport(plugin.getSampleRate());
    plugin.setPlayHead(&transport);
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min(blockSize, total - start);
        juce::AudioBuffer<float> block(channels, n);
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom(ch, 0, input, ch, start, n);
        plugin.processBlock(block, midi);
        transport.advance(n);
        for (int ch = 0; ch < channels; ++ch)
            output.copyFrom(ch, start, block, ch, 0, n);
    }
    plugin.setPlayHead(nullptr);

    for (int ch = 0; ch < channels; ++ch)
    {
        int mismatches = 0;
        for (int i = 0; i < total; ++i)
        {
            const float expected = i < kLatency ? 0.0f : input.getSample(ch, i - kLatency);
            if (output.getSample(ch, i) != expected && ++mismatches <= 3)
                ADD_FAILURE() << "channel " << ch << " sample " << i << ": " << output.getSample(ch, i)
                              << " instead of " << expected;
        }
        EXPECT_EQ(mismatches, 0) << "channel " << ch;
    }
}
} // namespace

TEST(HostLayouts, AcceptsMonoAndStereoInEqualOutOnly)
{
    auto plugin = instantiate();
    ASSERT_NE(plugin, nullptr);
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };
    const Case cases[] = {
        {"mono to mono", layout(Set::mono(), Set::mono()), true},
        {"stereo to stereo", layout(Set::stereo(), Set::stereo()), true},
        {"mono to stereo", layout(Set::mono(), Set::stereo()), false},
        {"stereo to mono", layout(Set::stereo(), Set::mono()), false},
        {"three channels", layout(Set::createLCR(), Set::createLCR()), false},
        {"quadraphonic", layout(Set::quadraphonic(), Set::quadraphonic()), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugin->checkBusesLayoutSupported(c.layout), c.accepted) << c.what;

    // Refused layouts leave the plug-in as it was.
    EXPECT_EQ(plugin->getBusesLayout(), layout(Set::stereo(), Set::stereo()));
}

TEST(HostLayouts, DisabledBusesAreSafe)
{
    // A VST3 host may switch buses off whatever the plug-in prefers: the wrapper
    // accepts it and keeps the processor on a layout it supports, feeding it
    // silence for a switched-off input and dropping a switched-off output.
    using Set = juce::AudioChannelSet;
    for (const auto& [in, out] :
         {std::pair{Set::disabled(), Set::stereo()}, std::pair{Set::stereo(), Set::disabled()}})
    {
        SCOPED_TRACE(in.isDisabled() ? "input off" : "output off");
        auto plugin = instantiate();
        ASSERT_NE(plugin, nullptr);
        plugin->setBusesLayout(layout(in, out));
        plugin->prepareToPlay(48000.0, 256);
        EXPECT_EQ(plugin->getLatencySamples(), kLatency);

        juce::Random random(3);
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            vantrel::test::fillNoise(buffer, random);
            plugin->processBlock(buffer, midi);
            if (in.isDisabled())
            {
                EXPECT_EQ(buffer.getMagnitude(0, 256), 0.0f) << "block " << block;
            }
        }
        plugin->releaseResources();
    }
}

TEST(HostLayouts, MonoTrackGetsTheDelayedInput)
{
    auto plugin = instantiate();
    ASSERT_NE(plugin, nullptr);
    const auto mono = layout(juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono());
    ASSERT_TRUE(plugin->setBusesLayout(mono));
    vantrel::test::selectEmptyPattern(*plugin);
    plugin->prepareToPlay(48000.0, 256);
    EXPECT_EQ(plugin->getLatencySamples(), kLatency);
    expectExactDelay(*plugin, 1, 256, 4096);
    plugin->releaseResources();
}

struct RateAndBlock
{
    double rate;
    int block;
};

void PrintTo(const RateAndBlock& c, std::ostream* os)
{
    *os << c.rate << " Hz, blocks of " << c.block;
}

class HostLatency : public testing::TestWithParam<RateAndBlock>
{
};

TEST_P(HostLatency, EmptyPatternIsAnExact32SampleDelay)
{
    const auto [rate, block] = GetParam();
    auto plugin = instantiate(rate, block);
    ASSERT_NE(plugin, nullptr);
    vantrel::test::selectEmptyPattern(*plugin);
    plugin->prepareToPlay(rate, block);
    EXPECT_EQ(plugin->getLatencySamples(), kLatency);
    // One whole bar at 120 BPM, so every step of the selected pattern passes.
    expectExactDelay(*plugin, 2, block, static_cast<int>(rate * 2.0));
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, HostLatency,
                         testing::ValuesIn(
                             []
                             {
                                 std::vector<RateAndBlock> all;
                                 for (double rate : {44100.0, 48000.0, 96000.0})
                                     for (int block : {1, 64, 512, 4096})
                                         all.push_back({rate, block});
                                 return all;
                             }()),
                         [](const testing::TestParamInfo<RateAndBlock>& p) {
                             return std::to_string(static_cast<int>(p.param.rate)) + "Hz_" +
                                    std::to_string(p.param.block);
                         });
