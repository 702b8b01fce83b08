// Decodes an audio file held in memory (the preview drum loop compiled into the
// plug-in, or a file the render tool reads) into a two-channel float buffer.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace vantrel
{

struct DecodedLoop
{
    juce::AudioBuffer<float> audio; // two channels; a mono file fills both
    double sampleRate = 44100.0;    // the file's rate, 44100 when it reports none
};

/**
 * Tries the readers in the order WAV, AIFF, FLAC, Ogg-Vorbis on the data; the first
 * that accepts it decodes it. Empty when no reader accepts the data or it holds no
 * samples. [message thread]
 */
std::optional<DecodedLoop> decodeLoop(const void* data, size_t size);

/** The preview drum loop compiled into the plug-in (FLAC data). */
juce::MemoryBlock embeddedGroove();

} // namespace vantrel
