// The play head read once per block, for hosts that report the transport in every
// block and for those (LV2 hosts) that report it only when it changes unforeseeably.
#include "plugin/PlayHeadReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{
using vantrel::HostReading;
using vantrel::PlayHeadReader;

// A play head that reports, block by block, what a script says (nullopt: nothing).
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    std::optional<PositionInfo> next;
    juce::Optional<PositionInfo> getPosition() const override
    {
        return next ? juce::Optional<PositionInfo>(*next) : juce::Optional<PositionInfo>();
    }
};

juce::AudioPlayHead::PositionInfo report(bool playing, double ppq, double bpm = 120.0)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(playing);
    info.setPpqPosition(ppq);
    info.setBpm(bpm);
    info.setPpqPositionOfLastBarStart(std::floor(ppq / 4.0) * 4.0);
    info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    return info;
}

// A report as jalv's reaches the plug-in through JUCE's LV2 wrapper: no position in beats.
juce::AudioPlayHead::PositionInfo inSamplesOnly(bool playing, juce::int64 samples, double bpm)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(playing);
    info.setTimeInSamples(samples);
    info.setBpm(bpm);
    return info;
}

// A report with both positions, as Ardour's VST3 host gives them through JUCE's VST3
// wrapper: beats rounded to 1/1920, samples exact (0 before the song start).
juce::AudioPlayHead::PositionInfo inBeatsAndSamples(double ppq, juce::int64 samples)
{
    auto info = report(true, ppq);
    info.setTimeInSamples(samples);
    return info;
}

constexpr double kRate = 48000.0;
constexpr int kBlock = 6000; // a quarter beat at 120 BPM

struct Step
{
    std::optional<juce::AudioPlayHead::PositionInfo> reported;
    bool hasPlayHead;
    bool playing;
    double beats;
    double barStart;
    bool exact = false; // the position comes from the host's count of samples
};

struct Case
{
    const char* what;
    std::vector<Step> steps;
};

TEST(PlayHeadReader, CarriesTheLastReportOnThroughBlocksWithoutOne)
{
    const Case cases[] = {
        {"reported every block",
         {{report(true, 1.0), true, true, 1.0, 0.0}, {report(true, 7.5), true, true, 7.5, 4.0}}},
        {"playing, then silent: moves on by the samples since",
         {{report(true, 3.75), true, true, 3.75, 0.0},
          {std::nullopt, true, true, 4.0, 4.0},
          {std::nullopt, true, true, 4.25, 4.0}}},
        {"a new report after silence wins",
         {{report(true, 1.0), true, true, 1.0, 0.0},
          {std::nullopt, true, true, 1.25, 0.0},
          {report(true, 9.0), true, true, 9.0, 8.0},
          {std::nullopt, true, true, 9.25, 8.0}}},
        {"stopped, then silent: stays where it stood",
         {{report(false, 2.5), true, false, 2.5, 0.0}, {std::nullopt, true, false, 2.5, 0.0}}},
        {"never reported: no transport", {{std::nullopt, false, false, 0.0, 0.0}}},
        {"samples and tempo but no beats: beats from the samples",
         {{inSamplesOnly(true, 60000, 120.0), true, true, 2.5, 0.0, true},
          {std::nullopt, true, true, 2.75, 0.0, true}}},
        {"beats rounded to the host's tick: the exact beats of the samples",
         {{inBeatsAndSamples(22.0 / 1920.0, 272), true, true, 272.0 / 24000.0, 0.0, true}}},
        {"before the song start, samples given as 0: the host's beats",
         {{inBeatsAndSamples(-3.0 / 1920.0, 0), true, true, -3.0 / 1920.0, -4.0}}},
        {"beats far from the samples (a tempo change before): the host's beats",
         {{inBeatsAndSamples(9.5, 200000), true, true, 9.5, 8.0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayHeadReader reader;
        ScriptedPlayHead head;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE(i);
            const auto& s = c.steps[i];
            head.next = s.reported;
            const HostReading r = reader.read(&head, kBlock, kRate);
            EXPECT_EQ(r.position.hasPlayHead, s.hasPlayHead);
            EXPECT_EQ(r.position.playing, s.playing);
            EXPECT_NEAR(r.position.beats, s.beats, 1e-12);
            EXPECT_NEAR(r.barStart, s.barStart, 1e-12);
            EXPECT_EQ(r.position.exact, s.exact);
        }
    }
}

TEST(PlayHeadReader, NoPlayHeadOrAResetForgetsTheLastReport)
{
    ScriptedPlayHead head;
    head.next = report(true, 5.0);
    for (const bool viaReset : {false, true})
    {
        SCOPED_TRACE(viaReset ? "reset" : "no play head");
        PlayHeadReader reader;
        reader.read(&head, kBlock, kRate);
        if (viaReset)
            reader.reset();
        else
            EXPECT_FALSE(reader.read(nullptr, kBlock, kRate).position.hasPlayHead);
        ScriptedPlayHead silent;
        EXPECT_FALSE(reader.read(&silent, kBlock, kRate).position.hasPlayHead);
    }
}
} // namespace
