// The transport as Ardour 7.3 hands it to its plug-ins, block by block, for the tests that
// play the bundles the way Ardour does. Taken from Ardour's own code (libs/ardour/
// lv2_plugin.cc and vst3_plugin.cc, connect_and_run) and checked with pass-through probe
// plug-ins in ardour7-lua's export (scripts/hosts/probe).
//
// An export of a session starting at 0 with a plug-in of latency L on a track: Ardour runs
// the plug-in in cycles of its engine's block size from before the start, a cycle split
// where it reaches -L and where it reaches 0, and labels each block with the session
// position its output lands on: the region's first sample enters the plug-in at -L.
// - Its VST3 host says in every block that the transport plays, even before 0, with the
//   block's exact start in samples, the position in quarter notes rounded to Ardour's
//   tick (1/1920 beat), and a bar start of 4 quarter notes per bar counted from 1 (4 in
//   the first bar, 8 in the second).
// - Its LV2 host sends a time:Position in every block long enough to move the position
//   1/100 beat (see `ArdourLv2Transport`): standing (speed 0, bar and beat 0) in every
//   block that ends at or before 0, rolling from the block that starts at 0.
#pragma once

#include "lv2_raw_host.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace vantrel::test
{

/** One block of a host: its first sample's session position and its length. */
struct HostBlock
{
    std::int64_t start = 0;
    int n = 0;
};

/** The blocks of Ardour's export from `from` (before 0) to `to`: cycles of `cycle` samples
    from `from`, each split where it reaches -latency and where it reaches 0. */
std::vector<HostBlock> ardourExportBlocks(int cycle, std::int64_t from, std::int64_t to, int latency);

/** Ardour's LV2 host's time:Position for one atom input. */
class ArdourLv2Transport
{
public:
    ArdourLv2Transport(UridMap& map, double sampleRate, float bpm) : uris(map), rate(sampleRate), tempo(bpm)
    {
    }

    /** Writes the position into `events` when Ardour would, for a block of `n` samples
        starting at `start` with the transport rolling or not. Returns whether it wrote. */
    bool write(AtomSequence& events, std::int64_t start, int n, bool rolling = true);

private:
    void writePosition(AtomSequence& events, std::int64_t frame, std::int64_t start0, float speed);

    UridMap& uris;
    double rate;
    float tempo;
    std::int64_t nextStart = std::numeric_limits<std::int64_t>::max();
    double nextSpeed = 1.0;
    double nextBeat = 0.0;
    double currentBpm = 0.0;
};

/** Ardour's VST3 host's ProcessContext, as JUCE's VST3 hosting passes a play head's
    report on to the plug-in: set the block's start before each block. */
class ArdourVst3PlayHead : public juce::AudioPlayHead
{
public:
    ArdourVst3PlayHead(double sampleRate, double bpm) : rate(sampleRate), tempo(bpm) {}

    /** The block about to run. [the test's thread, between blocks] */
    void setBlock(std::int64_t blockStart) noexcept { start = blockStart; }

    /** [audio thread] */
    juce::Optional<PositionInfo> getPosition() const override;

private:
    double rate;
    double tempo;
    std::int64_t start = 0;
};

} // namespace vantrel::test
