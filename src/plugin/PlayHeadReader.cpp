#include "plugin/PlayHeadReader.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

namespace
{
HostReading fromReport(const juce::AudioPlayHead::PositionInfo& info) noexcept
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

HostReading PlayHeadReader::read(juce::AudioPlayHead* head, int n, double sampleRate) noexcept
{
    if (head == nullptr)
    {
        haveLast = false;
        return {};
    }
    if (const auto info = head->getPosition())
    {
        last = fromReport(*info);
        haveLast = true;
        samplesSinceLast = n;
        return last;
    }
    if (!haveLast)
        return {};

    // No report: the transport went on as last reported.
    HostReading r = last;
    const auto& p = last.position;
    if (p.playing && p.hasBeats && p.hasTempo && sampleRate > 0.0)
    {
        r.position.beats = p.beats + static_cast<double>(samplesSinceLast) * p.tempo / 60.0 / sampleRate;
        if (last.hasBarStart)
            r.barStart = last.barStart +
                         std::floor((r.position.beats - last.barStart) / last.barBeats) * last.barBeats;
    }
    samplesSinceLast += n;
    return r;
}

} // namespace vantrel
