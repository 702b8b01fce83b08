/*
 * Helpers the host tests share: they find the built VST3 bundle, scan it and create instances
 * through JUCE's VST3 hosting, look up parameters, and read or rewrite the plug-in's own state
 * inside the XML a host saves. A global test environment keeps JUCE's GUI initialiser alive for
 * the whole run, so each helper that builds a format or an instance runs after it. The state
 * helpers chain: ownStateOfVst3 takes the plug-in's block out of the host state, withSlotTexts or
 * patternsIn work on that block, and vst3StateWith or setOwnVst3State put it back.
 * PlayingTransport acts as the host's play head, and the caller must advance it after each block.
 */
#include "host_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace vantrel::test
{

namespace
{
// JUCE's message manager lives for the whole test program, on the main thread.
class HostEnvironment : public testing::Environment
{
public:
    // JUCE starts in SetUp, which gtest calls before the first test runs.
    void SetUp() override { juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce_.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};

// Registering in a namespace-scope initialiser adds the environment before main runs the tests.
// gtest owns the object from then on, and the pointer is kept only to force the call.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new HostEnvironment);
} // namespace

juce::File bundle()
{
    // When the variable is unset or empty, the path fixed at build time is used.
    if (const char* path = std::getenv("VANTREL_BUNDLE"); path != nullptr && *path != '\0')
        return juce::File(path);
    return juce::File(VANTREL_BUNDLE_PATH);
}

juce::File moduleFile()
{
#if JUCE_WINDOWS
    return bundle().getChildFile("Contents/x86_64-win/Vantrel.vst3");
#else
    return bundle().getChildFile("Contents/x86_64-linux/Vantrel.so");
#endif
}

juce::OwnedArray<juce::PluginDescription> scan()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
#if JUCE_WINDOWS
    // JUCE's Windows hosting opens the module file it is given, not the bundle folder.
    format.findAllTypesForFile(found, moduleFile().getFullPathName());
#else
    // On other platforms the scan is given the bundle folder itself.
    format.findAllTypesForFile(found, bundle().getFullPathName());
#endif
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> instantiate(double sampleRate, int blockSize)
{
    // Only the first description is used. A scan that finds nothing records a non-fatal failure,
    // so callers must still check for nullptr.
    auto found = scan();
    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
        return nullptr;
    }
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "cannot instantiate: " << error;
    return instance;
}

juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The whole display name must match, with up to 100 characters requested, and the first match
    // wins.
    for (auto* p : plugin.getParameters())
        if (p->getName(100) == name)
            return p;
    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

juce::Array<juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> own;
    const auto& all = plugin.getParameters();
    // Takes the first 14 parameters in host order, or all of them when the host exposes fewer.
    for (int i = 0; i < std::min(14, all.size()); ++i)
        own.add(all[i]);
    return own;
}

void selectEmptyPattern(juce::AudioPluginInstance& plugin)
{
    if (auto* p = parameter(plugin, "Pattern"))
        p->setValueNotifyingHost(1.0f); // 12 of 1..12
}

juce::Optional<juce::AudioPlayHead::PositionInfo> PlayingTransport::getPosition() const
{
    constexpr double bpm = 120.0;
    PositionInfo info;
    info.setIsPlaying(true);
    info.setBpm(bpm);
    info.setTimeSignature(TimeSignature{4, 4});
    info.setTimeInSamples(position);
    info.setTimeInSeconds(static_cast<double>(position) / rate);
    // Beats since the song start. At 48000 Hz, position 72000 gives 72000 × 120 / 60 / 48000 = 3,
    // so the last bar starts at floor(3 / 4) × 4 = 0. Position 96000 gives 4 and a bar start of 4.
    const double ppq = static_cast<double>(position) * bpm / 60.0 / rate;
    info.setPpqPosition(ppq);
    info.setPpqPositionOfLastBarStart(std::floor(ppq / 4.0) * 4.0);
    return info;
}

juce::MemoryBlock ownStateOfVst3(const juce::MemoryBlock& hostState)
{
    auto host =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    // The host state is JUCE's binary-wrapped XML, whose IComponent child carries the component
    // state as base64 text. An unreadable block, a missing child or bad base64 each give an empty
    // block.
    auto* component = host != nullptr ? host->getChildByName("IComponent") : nullptr;
    juce::MemoryBlock own;
    if (component == nullptr || !own.fromBase64Encoding(component->getAllSubText()))
        return {};
    return own;
}

juce::MemoryBlock vst3StateWith(const juce::MemoryBlock& hostState, const juce::MemoryBlock& own)
{
    auto host =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    auto* component = host != nullptr ? host->getChildByName("IComponent") : nullptr;
    if (component == nullptr)
        return {};
    // The existing base64 text is replaced rather than appended to, and the rest of the host's XML
    // is kept as it was.
    component->deleteAllTextElements();
    component->addTextElement(own.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(*host, result);
    return result;
}

void setOwnVst3State(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& own)
{
    juce::MemoryBlock hostState;
    // The current host state is fetched first, so the result keeps the host's other saved data
    // alongside `own`.
    plugin.getStateInformation(hostState);
    const auto state = vst3StateWith(hostState, own);
    plugin.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

juce::MemoryBlock withSlotTexts(const juce::MemoryBlock& own, const juce::StringArray& texts)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(own.getData(), static_cast<int>(own.getSize()));
    auto* patterns = xml != nullptr ? xml->getChildByName("Patterns") : nullptr;
    // An empty list returns early, which also keeps the modulo below from dividing by zero.
    if (patterns == nullptr || texts.isEmpty())
        return {};
    int index = 0;
    // Each child of Patterns gets a text that cycles through the list: with three texts, the
    // fourth slot gets texts[0] again.
    for (auto* slot : patterns->getChildIterator())
        slot->setAttribute("text", texts[index++ % texts.size()]);
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary(*xml, edited);
    return edited;
}

std::unique_ptr<juce::XmlElement> patternsIn(const juce::MemoryBlock& own)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(own.getData(), static_cast<int>(own.getSize()));
    auto* patterns = xml != nullptr ? xml->getChildByName("Patterns") : nullptr;
    // Returns a copy, because the parsed tree it came from is freed on return.
    return patterns != nullptr ? std::make_unique<juce::XmlElement>(*patterns) : nullptr;
}

void fillNoise(juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, random.nextFloat() - 0.5f);
}

} // namespace vantrel::test
