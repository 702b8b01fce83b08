/*
 * Decodes in-memory audio by giving each format reader in turn a fresh stream over the same bytes;
 * the first reader that accepts the data decides the outcome, even when that outcome is failure,
 * and its output is widened to two channels.
 */
#include "plugin/LoopDecoder.h"

#include "VantrelAssets.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vantrel
{

std::optional<DecodedLoop> decodeLoop(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return std::nullopt;

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    juce::AudioFormat* formats[] = {&wav, &aiff, &flac, &ogg};

    for (auto* format : formats)
    {
        // Each reader gets its own stream from the start of the data.
        auto stream = std::make_unique<juce::MemoryInputStream>(data, size, false);
        std::unique_ptr<juce::AudioFormatReader> reader(format->createReaderFor(stream.get(), false));
        if (reader == nullptr)
            continue;
        // The reader was created with deleteStreamIfOpeningFails false, so ownership passes only
        // once a reader exists.
        stream.release(); // the reader owns it now
        if (reader->lengthInSamples < 1 || reader->lengthInSamples > std::numeric_limits<int>::max() ||
            reader->numChannels < 1)
            return std::nullopt;

        DecodedLoop loop;
        const int length = static_cast<int>(reader->lengthInSamples);
        loop.audio.setSize(2, length);
        loop.audio.clear();
        const bool stereo = reader->numChannels > 1;
        // Reads channel 0 into the left buffer and, only for stereo input, channel 1 into the
        // right; a mono file is then copied across.
        if (!reader->read(&loop.audio, 0, length, 0, true, stereo))
            return std::nullopt;
        if (!stereo)
            loop.audio.copyFrom(1, 0, loop.audio, 0, 0, length);
        loop.sampleRate = reader->sampleRate > 0.0 ? reader->sampleRate : 44100.0;
        return loop;
    }
    return std::nullopt;
}

juce::MemoryBlock embeddedGroove()
{
    return juce::MemoryBlock(VantrelAssets::groove_flac, static_cast<size_t>(VantrelAssets::groove_flacSize));
}

} // namespace vantrel
