#include "plugin/PlayHeadReader.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

namespace
{
// The coarsest tick a host is known to round its position in beats to (1/1920 beat),
// with room.
constexpr double kHostTick = 1.0 / 960.0;

HostReading fromReport(const juce::AudioPlayHead::PositionInfo& info, double sampleRate) noexcept
{
    HostReading r;
    r.position.hasPlayHead = true;
    r.position.playing = info.getIsPlaying();
    if (const auto bpm = info.getBpm())
    {
        r.position.hasTempo = true;
        r.position.tempo = *bpm;
    }
    const auto samples = info.getTimeInSamples();
    const bool haveSamples = samples && r.position.hasTempo && sampleRate > 0.0;
    const double samplesInBeats =
        haveSamples ? static_cast<double>(*samples) * r.position.tempo / 60.0 / sampleRate : 0.0;
    if (const auto ppq = info.getPpqPosition())
    {
        r.position.hasBeats = true;
        r.position.beats = *ppq;
        // Some hosts round the position in beats to a tick of their own (Ardour's VST3
        // host to the nearest 1/1920 beat, up to 6 samples at 120 BPM) while their
        // position in samples is exact. Where the two agree to within a tick, the samples
        // at the tempo give the position; further apart (a tempo change earlier in the
        // song), the host's beats stand. JUCE's VST3 wrapper gives 0 samples for any
        // position before the song start: there a position in beats below 0 stands.
        const bool clampedToZero = haveSamples && *samples == 0 && *ppq < 0.0;
        if (haveSamples && !clampedToZero && std::abs(*ppq - samplesInBeats) <= kHostTick)
        {
            r.position.beats = samplesInBeats;
            r.position.exact = true;
        }
    }
    else if (haveSamples)
    {
        // Some LV2 hosts (jalv and Ardour, for two) send the bar and the beat within it
        // but no song position in beats, the one JUCE's LV2 wrapper reads: the position
        // in samples at the reported tempo stands in for it.
        r.position.hasBeats = true;
        r.position.beats = samplesInBeats;
        r.position.exact = true;
    }
    if (const auto bar = info.getPpqPositionOfLastBarStart())
    {
        r.hasBarStart = true;
        r.barStart = *bar;
    }
    if (const auto signature = info.getTimeSignature(); signature && signature->denominator > 0)
        r.barBeats = std::clamp(signature->numerator * 4.0 / signature->denominator, 1.0, 32.0);
    return r;
}
} // namespace

HostReading PlayHeadReader::advanced(const HostReading& reading, std::int64_t samples,
                                     double sampleRate) noexcept
{
    HostReading r = reading;
    const auto& p = reading.position;
    if (samples == 0 || !p.playing || !p.hasBeats || !(sampleRate > 0.0))
        return r;
    const double tempo = clampTempo(p.hasTempo ? p.tempo : 120.0);
    r.position.beats += static_cast<double>(samples) * tempo / 60.0 / sampleRate;
    if (r.hasBarStart && r.position.beats >= r.barStart + r.barBeats)
        r.barStart += std::floor((r.position.beats - r.barStart) / r.barBeats) * r.barBeats;
    return r;
}

HostReading PlayHeadReader::read(juce::AudioPlayHead* head, int n, double sampleRate) noexcept
{
    if (head == nullptr)
    {
        haveLast = false;
        return {};
    }
    if (const auto info = head->getPosition())
    {
        last = fromReport(*info, sampleRate);
        haveLast = true;
        samplesSinceLast = n;
        return last;
    }
    if (!haveLast)
        return {};

    // No report: the transport went on as last reported.
    const HostReading r = advanced(last, samplesSinceLast, sampleRate);
    samplesSinceLast += n;
    return r;
}

} // namespace vantrel
