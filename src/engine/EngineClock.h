// An engine's view of the song: per call it takes the segment's beat position and
// tempo, detects jumps, and per output sample computes the pass, the position in the
// pattern and the tick. Every caller goes through the same floating-point steps, so
// the look-ahead and the sample-by-sample clock always agree.
#pragma once

#include "ui/model/Pattern.h"

#include <cstdint>

namespace vantrel
{

struct EnginePosition;

/** Where one song sample falls in the pattern. */
struct SongPoint
{
    std::int64_t pass = 0;  // whole pattern lengths since song position 0
    double inPattern = 0.0; // beats into the pattern, u
    int tick = 0;           // 0..191
    std::int64_t absTick() const noexcept { return pass * kTicks + tick; }
};

class EngineClock
{
public:
    static constexpr int kLatency = 8;

    /** Forgets the last call and counts a jump, so sounding blocks restart. [audio thread] */
    void reset() noexcept;

    /**
     * Starts a call of n samples: clamps the tempo, guards against absurd positions and
     * detects jumps. captureCount is the number of samples captured before this call.
     * [audio thread]
     */
    void begin(const EnginePosition& position, int n, double sampleRate, double patternBeats,
               std::int64_t captureCount) noexcept;

    bool playing() const noexcept { return isPlaying; }
    /**
     * True when this call plays on from the last one's end with the same tempo and
     * pattern length, so every sample-of-tick found then is still right. [audio thread]
     */
    bool followsOn() const noexcept { return continues; }
    /** Song sample that output sample i of this call plays. */
    std::int64_t songSample(int i) const noexcept { return startSample + i - kLatency; }

    /** The pass, position and tick of a song sample. [audio thread] */
    SongPoint at(std::int64_t song) const noexcept;

    /** Beats into the pattern of a song sample known to lie in `pass`; the same steps as at(). */
    double inPattern(std::int64_t song, std::int64_t pass) const noexcept
    {
        return static_cast<double>(song) * beatsPerSample - static_cast<double>(pass) * patternBeats;
    }

    /** The first song sample whose absolute tick is at least absTick. [audio thread] */
    std::int64_t sampleOfTick(std::int64_t absTick) const noexcept;

    /** Progress (0..1) of a point through a block: beats since its start over its beats. */
    double progress(const SongPoint& point, const Block& block) const noexcept
    {
        return (point.inPattern - block.start / ticksPerBeat) / (block.length / ticksPerBeat);
    }

    double samplesPerBeat = 22050.0; // Q
    double beatsPerSample = 0.0;     // R
    double patternBeats = 4.0;       // L
    double ticksPerBeat = 48.0;      // S
    double tempo = 120.0;

    int jumps = 0;                    // counts jumps; part of every block instance
    std::int64_t continuousStart = 0; // capture index where continuous playback began

private:
    double derivedTempo = 0.0; // the tempo and rate samplesPerBeat was worked out for
    double derivedRate = 0.0;
    bool isPlaying = false;
    bool wasPlaying = false;
    bool continues = false;
    std::int64_t nextStart = 0; // where the last call's samples ended
    double expected = 0.0;
    std::int64_t startSample = 0; // P
};

} // namespace vantrel
