// The LV2 bundle in a bare host that sends the transport exactly as Ardour 7.3 does,
// against the VST3 under a host reporting the transport in every block: the same sound
// bit for bit, on an audio track (no MIDI stream) and on a MIDI track.
//
// What Ardour 7.3 sends (libs/ardour/lv2_plugin.cc, write_position and connect_and_run;
// seen the same with a probe plug-in in ardour7-lua, live and in an export):
// - one atom:Object (id 0) of otype time:Position at frame 0 of a block, with the keys
//   time:frame (Long: the block's start), time:speed (Float), time:barBeat (Float: beat
//   in the bar plus ticks / 1920), time:bar (Long, from 0), time:beatUnit (Int),
//   time:beatsPerBar (Float), time:beatsPerMinute (Float) and Ardour's own time:scale
//   (Float); no time:beat, the one key JUCE's LV2 wrapper reads as the song position;
// - only in a block whose start, speed or tempo differ from what the last block foretold,
//   or whose whole beat (the ticks fall away in an integer division) rounded to 1/100
//   differs from the last block's whole beat plus its length in beats: while playing, in
//   every block at least 0.005 beats long, and in shorter blocks in the first of each beat;
// - into every atom input that takes time:Position and no MIDI, but into one that also
//   takes MIDI only when a MIDI stream is connected to it, which on an audio track it
//   never is.
#include "ardour_transport.h"
#include "host_support.h"
#include "lv2_raw_host.h"
#include "lv2_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using vantrel::test::firstDifference;
using vantrel::test::patternedOwnState;
constexpr double kRate = 48000.0;
constexpr float kBpm = 120.0f;
constexpr int kLength = 96000;
constexpr int kNoteOn = 55000;
constexpr int kNoteOff = 80000;

bool takes(const vantrel::test::RawPort& port, const std::string& what)
{
    return std::find(port.supports.begin(), port.supports.end(), what) != port.supports.end();
}

struct Track
{
    const char* name;
    bool midi; // a MIDI stream reaches the plug-in's MIDI input, with a note on slot 2
};

juce::AudioBuffer<float> noise()
{
    juce::Random random(4711);
    juce::AudioBuffer<float> input(2, kLength);
    vantrel::test::fillNoise(input, random);
    return input;
}

juce::AudioBuffer<float> renderVst3(const juce::MemoryBlock& own, int blockSize, bool midi)
{
    auto plugin = vantrel::test::instantiate(kRate, blockSize);
    if (plugin == nullptr)
        return {};
    vantrel::test::setOwnVst3State(*plugin, own);
    plugin->prepareToPlay(kRate, blockSize);
    vantrel::test::PlayingTransport transport(kRate);
    plugin->setPlayHead(&transport);
    auto audio = noise();
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer notes;
    for (int start = 0; start < kLength; start += blockSize)
    {
        const int n = std::min(blockSize, kLength - start);
        block.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom(ch, 0, audio, ch, start, n);
        notes.clear();
        if (midi && kNoteOn >= start && kNoteOn < start + n)
            notes.addEvent(juce::MidiMessage::noteOn(1, 61, 0.8f), kNoteOn - start);
        if (midi && kNoteOff >= start && kNoteOff < start + n)
            notes.addEvent(juce::MidiMessage::noteOff(1, 61), kNoteOff - start);
        plugin->processBlock(block, notes);
        transport.advance(n);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom(ch, start, block, ch, 0, n);
    }
    plugin->setPlayHead(nullptr);
    plugin->releaseResources();
    return audio;
}

} // namespace

class Lv2InArdour : public testing::TestWithParam<std::tuple<int, Track>>
{
};

TEST_P(Lv2InArdour, PlaysWhatTheVst3PlaysBitForBit)
{
    const auto [blockSize, track] = GetParam();
    const auto own = patternedOwnState();
    ASSERT_GT(own.getSize(), 0u);
    const auto expected = renderVst3(own, blockSize, track.midi);
    ASSERT_EQ(expected.getNumSamples(), kLength);
    EXPECT_NE(firstDifference(expected, noise()), -1) << "the VST3 played its input through";

    vantrel::test::RawLv2Plugin lv2(vantrel::test::lv2Bundle(), kRate, blockSize);
    ASSERT_TRUE(lv2.loaded());
    ASSERT_TRUE(lv2.restoreOwnState(own));
    lv2.activate();

    // Where Ardour writes the position: every atom input that takes it, but one that also
    // takes MIDI only on a MIDI track.
    std::map<std::string, std::unique_ptr<vantrel::test::AtomSequence>> sequences;
    std::vector<std::string> positionInputs;
    std::string midiInput;
    for (const auto& [symbol, port] : lv2.ports())
    {
        if (!port.atomInput)
            continue;
        sequences[symbol] = std::make_unique<vantrel::test::AtomSequence>(lv2.uris());
        const bool takesMidi = takes(port, "midi:MidiEvent");
        if (takesMidi)
            midiInput = symbol;
        if (takes(port, "time:Position") && (!takesMidi || track.midi))
            positionInputs.push_back(symbol);
    }
    ASSERT_FALSE(midiInput.empty()) << "no atom input takes MIDI";

    // One rule per input, as each of Ardour's LV2 instances keeps its own.
    std::map<std::string, vantrel::test::ArdourLv2Transport> rules;
    for (const auto& symbol : positionInputs)
        rules.emplace(symbol, vantrel::test::ArdourLv2Transport(lv2.uris(), kRate, kBpm));

    auto audio = noise();
    juce::AudioBuffer<float> block(2, blockSize);
    int blocksWithPosition = 0;
    for (int start = 0; start < kLength; start += blockSize)
    {
        const int n = std::min(blockSize, kLength - start);
        block.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom(ch, 0, audio, ch, start, n);
        std::map<std::string, vantrel::test::AtomSequence*> inputs;
        for (auto& [symbol, sequence] : sequences)
        {
            sequence->clear();
            inputs[symbol] = sequence.get();
        }
        bool wrote = false;
        for (auto& [symbol, rule] : rules)
            wrote = rule.write(*sequences[symbol], start, n) || wrote;
        blocksWithPosition += wrote ? 1 : 0;
        if (track.midi && kNoteOn >= start && kNoteOn < start + n)
            sequences[midiInput]->addMidi(kNoteOn - start, juce::MidiMessage::noteOn(1, 61, 0.8f));
        if (track.midi && kNoteOff >= start && kNoteOff < start + n)
            sequences[midiInput]->addMidi(kNoteOff - start, juce::MidiMessage::noteOff(1, 61));
        lv2.run(block, inputs);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom(ch, start, block, ch, 0, n);
    }
    EXPECT_EQ(lv2.latency(), 32.0f);
    RecordProperty("blocksWithPosition", blocksWithPosition);
    EXPECT_EQ(firstDifference(expected, audio), -1)
        << track.name << ", " << blockSize << "-sample blocks, " << blocksWithPosition
        << " of them with a position, atom inputs taking it: " << positionInputs.size();
}

INSTANTIATE_TEST_SUITE_P(BlocksAndTracks, Lv2InArdour,
                         testing::Combine(testing::Values(64, 512),
                                          testing::Values(Track{"audio track", false},
                                                          Track{"MIDI track", true})),
                         [](const testing::TestParamInfo<std::tuple<int, Track>>& p)
                         {
                             return std::to_string(std::get<0>(p.param)) +
                                    (std::get<1>(p.param).midi ? "_MidiTrack" : "_AudioTrack");
                         });

// A host that reads the latency port before it runs the first block gets the plug-in's
// fixed latency, not 0.
TEST(Lv2Latency, ReportedFromTheFirstConnectionOn)
{
    vantrel::test::RawLv2Plugin lv2(vantrel::test::lv2Bundle(), kRate, 512);
    ASSERT_TRUE(lv2.loaded());
    lv2.connect({});
    EXPECT_EQ(lv2.latency(), 32.0f) << "the latency port, connected, before the first block";
}
