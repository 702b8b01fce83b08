// Reads the host's play head once per block. LV2 hosts send the transport only when
// it changes in a way a plug-in cannot foresee (a start, a stop, a jump, a new tempo),
// and JUCE's LV2 wrapper passes on no position at all in the blocks between; a play
// head that reported before and reports nothing now is taken to have gone on as it
// was: playing on from where it was, or standing where it stood. A report without a
// position in beats, or with one rounded to within a tick of its position in samples,
// gets its position from the samples at its tempo.
#pragma once

#include "engine/HostTransport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace vantrel
{

/** What the play head tells about one block. */
struct HostReading
{
    HostPosition position;
    bool hasBarStart = false;
    double barStart = 0.0;
    double barBeats = 4.0;
};

class PlayHeadReader
{
public:
    /** The transport at the start of a block of `n` samples. [audio thread] */
    HostReading read(juce::AudioPlayHead* head, int n, double sampleRate) noexcept;

    /**
     * What `reading` says `samples` later: a playing transport has moved on by that many
     * samples at its tempo, past the bar lines it crossed; a stopped one stands. [any thread]
     */
    static HostReading advanced(const HostReading& reading, std::int64_t samples, double sampleRate) noexcept;

    /** Forgets the last report. [audio thread, or the message thread from prepare] */
    void reset() noexcept { haveLast = false; }

private:
    HostReading last;
    bool haveLast = false;
    std::int64_t samplesSinceLast = 0;
};

} // namespace vantrel
