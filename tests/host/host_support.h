// Loads the built bundle through JUCE's VST3 hosting, the way a DAW does. The
// test's main thread is the host's message thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantrel::test
{

/** The bundle under test: $VANTREL_BUNDLE when set, else the one this build made. */
juce::File bundle();

/** The module inside the bundle (Contents/x86_64-linux/Vantrel.so; Contents/x86_64-win/Vantrel.vst3 on
 * Windows). */
juce::File moduleFile();

/** The descriptions a scan of the bundle finds. */
juce::OwnedArray<juce::PluginDescription> scan();

/** A new instance of the plug-in, or nullptr (with a test failure) when it cannot be made. */
std::unique_ptr<juce::AudioPluginInstance> instantiate(double sampleRate = 48000.0, int blockSize = 512);

/** The host-side parameter with this display name, or nullptr. */
juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& plugin, const juce::String& name);

/** The first 14 host parameters: the plug-in's own, in host order. */
juce::Array<juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& plugin);

/** Selects pattern slot 12, the default bank's "Empty", through the "Pattern" parameter. */
void selectEmptyPattern(juce::AudioPluginInstance& plugin);

/** A host transport playing at 120 BPM in 4/4 from song position 0; the host
    moves it on by each block it processes. */
class PlayingTransport : public juce::AudioPlayHead
{
public:
    explicit PlayingTransport(double sampleRate) : rate(sampleRate) {}

    /** [audio thread] */
    juce::Optional<PositionInfo> getPosition() const override;
    /** Moves the song position past a processed block. [audio thread] */
    void advance(int samples) noexcept { position += samples; }

private:
    double rate;
    juce::int64 position = 0;
};

/** The plug-in's own state inside a VST3 host's saved state, or an empty block. */
juce::MemoryBlock ownStateOfVst3(const juce::MemoryBlock& hostState);

/** A VST3 host's saved state carrying `own` as the plug-in's state. */
juce::MemoryBlock vst3StateWith(const juce::MemoryBlock& hostState, const juce::MemoryBlock& own);

/** Loads `own` as the plug-in's state through the VST3 host's state, as a project reload does. */
void setOwnVst3State(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& own);

/** The plug-in's own state with its slots' pattern texts set from `texts`, slot i to
    texts[i % texts.size()]; empty when `own` holds no patterns. */
juce::MemoryBlock withSlotTexts(const juce::MemoryBlock& own, const juce::StringArray& texts);

/** The "Patterns" element of the plug-in's own state, or nullptr. */
std::unique_ptr<juce::XmlElement> patternsIn(const juce::MemoryBlock& own);

/** Fills a buffer with white noise at about -6 dBFS. */
void fillNoise(juce::AudioBuffer<float>& buffer, juce::Random& random);

} // namespace vantrel::test
