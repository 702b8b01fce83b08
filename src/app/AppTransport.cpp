/*
 * Runs the app's transport. Message-thread setters store requests in atomics. The audio thread
 * copies those requests into its own fields in beginBlock and fills the processor's input for the
 * block, answers getPosition during the block, and moves the position on in endBlock. prepare
 * resets the audio-thread state before the first block, and each block needs beginBlock before
 * processing and endBlock after it.
 */
#include "app/AppTransport.h"

#include "plugin/LoopDecoder.h"
#include "plugin/PlayHeadPosition.h"

#include <cmath>

namespace vantrel
{

AppTransport::AppTransport()
{
    // Decoding happens once, on the message thread. If it fails, loop stays empty, loopLoaded() is
    // false, and beginBlock writes silence where the loop would play.
    const auto data = embeddedGroove();
    if (auto decoded = decodeLoop(data.getData(), data.getSize()))
    {
        loop = std::move(decoded->audio);
        loopRate = decoded->sampleRate;
    }
}

void AppTransport::setPlaying(bool on)
{
    // The count goes up before the flag, so a block that sees the flag sees the start.
    if (on)
        startRequests.fetch_add(1);
    playRequest.store(on);
}

bool AppTransport::setSource(Source source)
{
    // The request is refused while the current device has no input channels; the caller sees false
    // and the source stays unchanged.
    if (source == Source::input && !deviceHasInput.load())
        return false;
    sourceRequest.store(static_cast<int>(source));
    return true;
}

void AppTransport::setTempo(double bpm)
{
    // Checked first because std::clamp hands a NaN back unchanged.
    if (!std::isfinite(bpm))
        return;
    // Clamps to the app's range and rounds to one decimal, as the strip's 0.1 step does: 97.46
    // becomes 974.6, rounds to 975, gives 97.5.
    tempoRequest.store(std::round(std::clamp(bpm, kMinTempo, kMaxTempo) * 10.0) / 10.0);
}

AppInterface::State AppTransport::getState() const
{
    State state;
    state.playing = playRequest.load();
    state.source = static_cast<Source>(sourceRequest.load());
    state.tempo = tempoRequest.load();
    state.hasInput = deviceHasInput.load();
    state.device = deviceName;
    return state;
}

void AppTransport::setDevice(const juce::String& name, bool hasInput)
{
    deviceName = name;
    deviceHasInput.store(hasInput);
    // Going back to the loop means the audio thread never waits on an input the new device lacks.
    if (!hasInput)
        sourceRequest.store(static_cast<int>(Source::loop));
}

void AppTransport::prepare(double rate) noexcept
{
    // A zero or negative rate falls back to 44100, so writeLoop's step and endBlock's beat advance
    // never divide by zero.
    sampleRate = rate > 0.0 ? rate : 44100.0;
    position = 0.0;
    samples = 0;
    loopPhase = 0.0;
}

void AppTransport::beginBlock(float* const* channels, int numChannels, const float* const* deviceInput,
                              int numDeviceInput, int n) noexcept
{
    // A start asked for since the last block plays from the top of the bar.
    const auto starts = startRequests.load();
    const bool on = playRequest.load();
    // Restarts when a new start was counted (a stop and start both landing between two blocks
    // leave playRequest looking unchanged) or when the last block was stopped; an ongoing play
    // keeps its position.
    if (on && (starts != startsTaken || !playing))
    {
        position = 0.0;
        samples = 0;
        loopPhase = 0.0;
    }
    startsTaken = starts;
    playing = on;
    tempo = tempoRequest.load();

    const auto source = static_cast<Source>(sourceRequest.load());
    if (source == Source::input && numDeviceInput > 0 && deviceInput != nullptr)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Output channels past the device's count reuse its last channel: a mono input feeds
            // both outputs from deviceInput[0].
            const float* from = deviceInput[std::min(ch, numDeviceInput - 1)];
            if (from != nullptr)
                juce::FloatVectorOperations::copy(channels[ch], from, n);
            else
                juce::FloatVectorOperations::clear(channels[ch], n);
        }
    }
    else if (source == Source::loop && playing && loopLoaded())
        writeLoop(channels, numChannels, n);
    else
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear(channels[ch], n);
}

void AppTransport::writeLoop(float* const* channels, int numChannels, int n) noexcept
{
    // Played faster or slower, like tape, so that its bars stay on the app's bars.
    const int length = loop.getNumSamples();
    // Loop samples per output sample: a 44100 Hz loop at 48000 Hz and 90 BPM steps 44100 / 48000 ×
    // 90 / 120 = 0.6890625.
    const double step = loopRate / sampleRate * tempo / kLoopTempo;
    double phase = loopPhase;
    for (int i = 0; i < n; ++i)
    {
        const int index = static_cast<int>(phase);
        // At the last sample the interpolation partner wraps to sample 0, so the loop's end joins
        // its start.
        const int next = index + 1 < length ? index + 1 : 0;
        const auto fraction = static_cast<float>(phase - index);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Channel 0 reads the loop's first channel and every later channel its second.
            const float* from = loop.getReadPointer(std::min(ch, 1));
            channels[ch][i] = from[index] + (from[next] - from[index]) * fraction;
        }
        phase += step;
        // Subtracting length keeps the fractional part, so the loop stays in time across the seam.
        if (phase >= length)
            phase -= length;
    }
    loopPhase = phase;
}

void AppTransport::endBlock(int n) noexcept
{
    if (!playing)
        return;
    samples += n;
    // Beats grow by samples × bpm / 60 / rate: 512 samples at 120 BPM and 48000 Hz adds 0.02133
    // beats.
    position += n * tempo / 60.0 / sampleRate;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> AppTransport::getPosition() const
{
    // Uses the copies taken in beginBlock, so every question within one block gets the same tempo
    // and start.
    return playHeadPosition(playing, tempo, samples, sampleRate, position);
}

} // namespace vantrel
