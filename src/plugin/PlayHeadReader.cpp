#include "plugin/PlayHeadReader.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

namespace
{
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
    if (const auto ppq = info.getPpqPosition())
    {
        r.position.hasBeats = true;
        r.position.beats = *ppq;
    }
    else if (const auto samples = info.getTimeInSamples(); samples && r.position.hasTempo && sampleRate > 0.0)
    {
        // Some LV2 hosts (jalv, for one) send the bar and the beat within it but no song
        // position in beats, the one JUCE's LV2 wrapper reads: the position in samples
        // at the reported tempo stands in for it.
        r.position.hasBeats = true;
        r.position.beats = static_cast<double>(*samples) * r.position.tempo / 60.0 / sampleRate;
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
