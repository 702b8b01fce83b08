/*
 * Follows the host's transport for one engine. begin runs once per call, before any per-sample
 * query: it takes the tempo and beat position, refreshes the derived rates only when their inputs
 * change, counts jumps and decides whether the call follows on from the last one. at maps a song
 * sample to pass, beats into the pattern and tick; sampleOfTick inverts it by searching with at
 * itself, so both always agree on where a tick starts.
 */
#include "engine/EngineClock.h"

#include "engine/LayerEngine.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

namespace
{

// std::llround without the library call, for |x| < 2^63 (the caller keeps positions far
// below): a double's distance from its truncation is exact, so this rounds halves away
// from zero exactly as llround does.
std::int64_t roundHalfAway(double x) noexcept
{
    // The cast truncates toward zero: 2.5 gives whole 2 and rest 0.5, so 3; -2.5 gives -3.
    const auto whole = static_cast<std::int64_t>(x);
    const double rest = x - static_cast<double>(whole);
    if (rest >= 0.5)
        return whole + 1;
    if (rest <= -0.5)
        return whole - 1;
    return whole;
}

} // namespace

void EngineClock::reset() noexcept
{
    wasPlaying = false;
    isPlaying = false;
    continues = false;
    expected = 0.0;
    continuousStart = 0;
    // Counting a jump here makes the next blocks count as new instances after a reset.
    ++jumps;
}

void EngineClock::begin(const EnginePosition& position, int n, double sampleRate, double beats,
                        std::int64_t captureCount) noexcept
{
    const double previousBeatsPerSample = beatsPerSample;
    const double previousPatternBeats = patternBeats;
    // A tempo of 0 or below, which the host may report as unknown, becomes 120.
    tempo = position.tempo > 0.0 ? std::clamp(position.tempo, 1.0, 999.0) : 120.0;
    // The same inputs give the same quotients: they are worked out again only on a change.
    if (tempo != derivedTempo || sampleRate != derivedRate)
    {
        samplesPerBeat = sampleRate * 60.0 / tempo;
        beatsPerSample = 1.0 / samplesPerBeat;
        derivedTempo = tempo;
        derivedRate = sampleRate;
    }
    if (beats != patternBeats)
    {
        patternBeats = beats;
        // A 4-beat pattern spreads kTicks over 4 beats, a quarter each.
        ticksPerBeat = kTicks / beats;
    }

    bool playingNow = position.playing;
    double pos = position.beats;
    // A non-finite position, or one 1e12 or more samples away, counts as stopped at 0, which also
    // keeps roundHalfAway's input far inside its range.
    if (!std::isfinite(pos) || std::abs(pos) * samplesPerBeat >= 1e12)
    {
        playingNow = false;
        pos = 0.0;
    }
    // The tolerance is two samples' worth of beats: at 120 bpm and 48 kHz, beatsPerSample is
    // 1/24000, so a miss of more than 1/12000 beat counts as a jump.
    if (playingNow && wasPlaying && std::abs(pos - expected) > 2.0 * beatsPerSample)
    {
        ++jumps;
        continuousStart = captureCount;
    }
    else if (playingNow && !wasPlaying)
        continuousStart = captureCount;
    expected = pos + n * beatsPerSample;
    const std::int64_t start = roundHalfAway(samplesPerBeat * pos);
    // Follows on only when this call starts exactly where the last ended and neither
    // beatsPerSample nor pattern length changed.
    continues = playingNow && wasPlaying && start == nextStart && beatsPerSample == previousBeatsPerSample &&
                patternBeats == previousPatternBeats;
    wasPlaying = playingNow;
    isPlaying = playingNow;
    startSample = start;
    nextStart = start + n;
}

SongPoint EngineClock::at(std::int64_t song) const noexcept
{
    const double x = static_cast<double>(song) * beatsPerSample;
    // floor, not truncation, so song samples before 0 fall in pass -1 with inPattern just under
    // patternBeats.
    const double pass = std::floor(x / patternBeats);
    SongPoint point;
    point.pass = static_cast<std::int64_t>(pass);
    point.inPattern = x - pass * patternBeats;
    const double scaled = point.inPattern * ticksPerBeat;
    // Clamped because floating-point rounding can put inPattern a hair outside 0..patternBeats.
    point.tick = scaled <= 0.0 ? 0 : scaled >= kTicks - 1 ? kTicks - 1 : static_cast<int>(scaled);
    return point;
}

std::int64_t EngineClock::sampleOfTick(std::int64_t absTick) const noexcept
{
    // The ceil of the exact quotient is only an estimate; the two loops walk it to the first
    // sample whose tick from at() reaches absTick, so rounding in at() cannot make them disagree.
    auto z =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(absTick) / ticksPerBeat * samplesPerBeat));
    while (at(z - 1).absTick() >= absTick)
        --z;
    while (at(z).absTick() < absTick)
        ++z;
    return z;
}

} // namespace vantrel
