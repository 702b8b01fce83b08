// Ardour's export of one audio track through the VST3 and, in another session, through the
// LV2, each host speaking as Ardour 7.3 does (ardour_transport.h): pre-roll, split cycles,
// the VST3's positions rounded to Ardour's tick. The two must sound the same, bit for bit,
// at any engine block size, once the region's first samples have passed: Ardour plays
// the VST3 through its pre-roll and holds the LV2 still there, so the region's first
// kLatency samples enter the one playing the end of the pattern's last pass and the other
// standing (dry), and the pattern's first block takes one crossfade to leave either.
#include "ardour_transport.h"
#include "host_support.h"
#include "lv2_raw_host.h"
#include "lv2_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace
{
using vantrel::test::HostBlock;
constexpr double kRate = 48000.0;
constexpr float kBpm = 120.0f;
constexpr int kLatency = 32;
constexpr std::int64_t kPreroll = 1776; // Ardour 7.3's export started there with 1024-sample cycles
constexpr int kLength = 96000;          // session samples exported from 0
constexpr int kCrossfade = 96;          // the engines' 2 ms crossfade at 48 kHz

// The region: noise from session position 0, entering the plug-in kLatency samples early.
const juce::AudioBuffer<float>& region()
{
    static const juce::AudioBuffer<float> made = []
    {
        juce::Random random(4711);
        juce::AudioBuffer<float> noise(2, kLength + kLatency);
        vantrel::test::fillNoise(noise, random);
        return noise;
    }();
    return made;
}

// Runs `process` on every block of Ardour's export and returns the plug-in's output at each
// session position from -kPreroll to kLength (the export holds those from 0 on).
juce::AudioBuffer<float>
exportOf(int cycle, const std::function<void(const HostBlock&, juce::AudioBuffer<float>&)>& process)
{
    juce::AudioBuffer<float> out(2, static_cast<int>(kPreroll) + kLength);
    juce::AudioBuffer<float> block(2, cycle);
    for (const auto& b : vantrel::test::ardourExportBlocks(cycle, -kPreroll, kLength, kLatency))
    {
        block.setSize(2, b.n, false, false, true);
        block.clear();
        for (int i = 0; i < b.n; ++i)
        {
            const auto at = b.start + i + kLatency; // the region's sample entering now
            if (at >= 0 && at < region().getNumSamples())
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample(ch, i, region().getSample(ch, static_cast<int>(at)));
        }
        process(b, block);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, static_cast<int>(b.start + kPreroll), block, ch, 0, b.n);
    }
    return out;
}

juce::AudioBuffer<float> vst3Export(const juce::MemoryBlock& own, int cycle)
{
    auto plugin = vantrel::test::instantiate(kRate, cycle);
    if (plugin == nullptr)
        return {};
    vantrel::test::setOwnVst3State(*plugin, own);
    plugin->prepareToPlay(kRate, cycle);
    EXPECT_EQ(plugin->getLatencySamples(), kLatency);
    vantrel::test::ArdourVst3PlayHead head(kRate, kBpm);
    plugin->setPlayHead(&head);
    juce::MidiBuffer none;
    auto out = exportOf(cycle,
                        [&](const HostBlock& b, juce::AudioBuffer<float>& audio)
                        {
                            head.setBlock(b.start);
                            plugin->processBlock(audio, none);
                        });
    plugin->setPlayHead(nullptr);
    plugin->releaseResources();
    return out;
}

juce::AudioBuffer<float> lv2Export(const juce::MemoryBlock& own, int cycle)
{
    vantrel::test::RawLv2Plugin lv2(vantrel::test::lv2Bundle(), kRate, cycle);
    if (!lv2.loaded() || !lv2.restoreOwnState(own))
    {
        ADD_FAILURE() << "the LV2 did not load";
        return {};
    }
    lv2.activate();
    // On an audio track Ardour writes the position into every atom input that takes it
    // and no MIDI.
    std::map<std::string, std::unique_ptr<vantrel::test::AtomSequence>> sequences;
    std::map<std::string, vantrel::test::ArdourLv2Transport> transports;
    for (const auto& [symbol, port] : lv2.ports())
    {
        if (!port.atomInput)
            continue;
        sequences[symbol] = std::make_unique<vantrel::test::AtomSequence>(lv2.uris());
        const auto takes = [&](const char* what)
        { return std::find(port.supports.begin(), port.supports.end(), what) != port.supports.end(); };
        if (takes("time:Position") && !takes("midi:MidiEvent"))
            transports.emplace(symbol, vantrel::test::ArdourLv2Transport(lv2.uris(), kRate, kBpm));
    }
    EXPECT_FALSE(transports.empty()) << "no atom input takes the position alone";
    auto out = exportOf(cycle,
                        [&](const HostBlock& b, juce::AudioBuffer<float>& audio)
                        {
                            std::map<std::string, vantrel::test::AtomSequence*> inputs;
                            for (auto& [symbol, sequence] : sequences)
                            {
                                sequence->clear();
                                inputs[symbol] = sequence.get();
                            }
                            for (auto& [symbol, transport] : transports)
                                transport.write(*sequences[symbol], b.start, b.n);
                            lv2.run(audio, inputs);
                        });
    EXPECT_EQ(lv2.latency(), static_cast<float>(kLatency));
    return out;
}

// The last sample at or after `from` where the two differ, or -1.
int lastDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
{
    for (int i = a.getNumSamples() - 1; i >= from; --i)
        for (int ch = 0; ch < 2; ++ch)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return i;
    return -1;
}

} // namespace

class ArdourExport : public testing::TestWithParam<int>
{
};

TEST_P(ArdourExport, Vst3AndLv2SoundTheSameFromTheRegionsStart)
{
    const int cycle = GetParam();
    const auto own = vantrel::test::patternedOwnState();
    ASSERT_GT(own.getSize(), 0u);
    const auto vst3 = vst3Export(own, cycle);
    const auto lv2 = lv2Export(own, cycle);
    ASSERT_EQ(vst3.getNumSamples(), lv2.getNumSamples());
    const int settled = static_cast<int>(kPreroll) + kLatency + kCrossfade;
    const int first = vantrel::test::firstDifference(vst3, lv2, settled);
    EXPECT_EQ(first, -1) << cycle << "-sample cycles: the exports differ from session sample "
                         << first - kPreroll << " to " << lastDifference(vst3, lv2, settled) - kPreroll;
}

INSTANTIATE_TEST_SUITE_P(Cycles, ArdourExport, testing::Values(1024, 256));
