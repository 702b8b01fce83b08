#include "engine/HostTransport.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{
namespace
{

constexpr double kJitterWindow = 1.0 / 960.0; // beats; larger differences are real jumps
constexpr double kAbsurdSamples = 1e12;

} // namespace

double clampTempo(double tempo) noexcept
{
    if (!(tempo > 0.0))
        return 120.0;
    return std::clamp(tempo, 1.0, 999.0);
}

void HostTransport::reset() noexcept
{
    havePrevBlock = false;
    prevTempo = 0.0;
    expectedPpq = 0.0;
    expectedExact = false;
    freeRunIsActive = false;
    freeRunOrigin = 0.0;
    freeRunSamples = 0;
    freeRunTempo = 120.0;
    previewIsRunning = false;
    previewSamples = 0;
}

TransportBlock HostTransport::advance(const HostPosition& host, int n, double sampleRate, bool freeRun,
                                      bool previewOn, const PreviewLoop& loop) noexcept
{
    TransportBlock block;
    n = std::max(0, n);

    // The host's report; without a play head the transport stands at 0.
    bool playing = host.hasPlayHead && host.playing;
    double tempo = host.hasPlayHead && host.hasTempo ? host.tempo : 120.0;
    double position = 0.0;
    if (host.hasPlayHead && host.hasBeats && std::isfinite(host.beats))
        position = host.beats;
    else
        playing = false;
    tempo = clampTempo(tempo);

    // A position so far out that sample arithmetic loses its meaning is taken as 0.
    if (sampleRate * 60.0 / tempo * std::abs(position) >= kAbsurdSamples)
    {
        playing = false;
        position = 0.0;
        havePrevBlock = false;
    }

    // Jitter: hosts that report positions a hair off the running count are put back
    // on the predicted sample, so blocks do not restart on every wobble. A count that
    // started from a position the host rounded (Ardour's VST3 host rounds its beats to
    // 1/1920, and before its song start gives nothing else) gives way to the first
    // exact position, so that the count is as exact as the host's own from then on.
    if (playing && sampleRate > 0.0)
    {
        const double bps = tempo / 60.0 / sampleRate;
        bool exact = host.exact;
        if (havePrevBlock && std::abs(tempo - prevTempo) < 1e-9)
        {
            const double d = std::abs(position - expectedPpq);
            if (d > 0.01 * bps && d <= kJitterWindow && (expectedExact || !host.exact))
            {
                position = bps * std::round(expectedPpq / bps);
                exact = expectedExact;
            }
        }
        expectedExact = exact;
        prevTempo = tempo;
        expectedPpq = position + n * bps;
        havePrevBlock = true;
    }
    else if (!playing)
    {
        havePrevBlock = false;
    }
    block.hostPlaying = playing;

    // Preview: the loop plays through the pattern while the host is stopped.
    bool previewNow = false;
    if (previewOn && loop.loaded())
    {
        if (playing)
        {
            block.stopPreview = true;
        }
        else
        {
            if (!previewIsRunning)
                previewSamples = 0;
            previewNow = true;
            playing = true;
            tempo = clampTempo(loop.tempo);
            const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
            block.previewSample = previewSamples;
            block.previewBeats = static_cast<double>(previewSamples) * loop.tempo / 60.0 / rate;
            position = block.previewBeats;
            previewSamples += n;
            freeRunIsActive = false;
        }
    }
    previewIsRunning = previewNow;
    block.previewRunning = previewNow;

    // Free run: a stopped host's pattern keeps going from where it stopped.
    if (!playing && freeRun && !previewNow)
    {
        // The clock counts samples from where it started (or last changed tempo), so
        // that its position at a sample does not depend on how blocks split the time.
        const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
        if (freeRunIsActive && tempo != freeRunTempo)
        {
            freeRunOrigin += static_cast<double>(freeRunSamples) * freeRunTempo / 60.0 / rate;
            freeRunSamples = 0;
        }
        if (!freeRunIsActive)
        {
            freeRunOrigin = position;
            freeRunSamples = 0;
        }
        freeRunTempo = tempo;
        position = freeRunOrigin + static_cast<double>(freeRunSamples) * tempo / 60.0 / rate;
        freeRunSamples += n;
        playing = true;
        freeRunIsActive = true;
        block.freeRunning = true;
    }
    else if (block.hostPlaying || !freeRun)
    {
        freeRunIsActive = false;
    }

    block.playing = playing;
    block.beats = position;
    block.tempo = tempo;
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    block.beatsPerSample = tempo / 60.0 / rate;
    block.samplesPerBeat = 1.0 / block.beatsPerSample;
    block.blockStart = std::llround(position * block.samplesPerBeat);
    return block;
}

void renderPreview(float* const* channels, int numChannels, int n, const PreviewLoop& loop,
                   std::int64_t startSample, double sampleRate) noexcept
{
    if (!loop.loaded() || n <= 0 || !(sampleRate > 0.0))
        return;
    const double length = loop.length;
    const double step = loop.sampleRate / sampleRate;
    for (int k = 0; k < numChannels; ++k)
    {
        const float* source = loop.channels[std::min(k, 1)];
        if (source == nullptr)
            source = loop.channels[0];
        float* out = channels[k];
        for (int i = 0; i < n; ++i)
        {
            // Each sample's read position comes from its own sample count, so any
            // split of the output into blocks reads the same positions.
            const double pos = std::fmod(static_cast<double>(startSample + i) * step, length);
            const auto index = std::min(static_cast<int>(pos), loop.length - 1);
            const double frac = pos - index;
            const int nextIndex = index + 1 < loop.length ? index + 1 : 0;
            out[i] = static_cast<float>(source[index] + (source[nextIndex] - source[index]) * frac);
        }
    }
}

double segmentBeats(const TransportBlock& block, int s, double restartOffset, int layer) noexcept
{
    return block.beats + s * block.beatsPerSample - restartOffset - 8.0 * layer * block.beatsPerSample;
}

double syncLengthBeats(int choice, bool playing) noexcept
{
    static constexpr double kLengths[] = {0.0, 0.25, 0.5, 1.0, 2.0, 4.0};
    if (!playing || choice < 0 || choice > 5)
        return 0.0;
    return kLengths[choice];
}

double syncDueBeat(const TransportBlock& block, int s, double syncBeats) noexcept
{
    if (!(syncBeats > 0.0))
        return (static_cast<double>(block.blockStart) + s) * block.beatsPerSample;
    const double bps = block.beatsPerSample;
    return std::ceil(((static_cast<double>(block.blockStart) + s) * bps - 2.0 * bps) / syncBeats) * syncBeats;
}

int syncDueSample(const TransportBlock& block, double dueBeat, int n) noexcept
{
    const double sample =
        std::ceil(dueBeat * block.samplesPerBeat - 1e-6) - static_cast<double>(block.blockStart) + 8.0;
    return static_cast<int>(std::clamp(sample, 0.0, static_cast<double>(std::max(0, n))));
}

double retriggerOffset(const TransportBlock& block, int s) noexcept
{
    return (static_cast<double>(block.blockStart) + s - 8.0) * block.beatsPerSample;
}

} // namespace vantrel
