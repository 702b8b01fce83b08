/*
 * Stores the standalone app's settings in one XML file whose root tag must be kTag. The
 * transport's tempo and source are attributes, the processor state is base64 text in a STATE
 * child, and the device setup handed to save is another child. save writes everything at once,
 * while savedDeviceSetup and load read the file separately.
 */
#include "app/AppSettings.h"

#include "storage/UserFiles.h"

namespace vantrel::AppSettings
{

namespace
{
constexpr const char* kTag = "VANTRELAPP";

// Returns null for a missing, unparsable or foreign file, so both readers treat all three cases
// alike.
std::unique_ptr<juce::XmlElement> read(const juce::File& file)
{
    auto xml = juce::parseXML(file);
    if (xml == nullptr || !xml->hasTagName(kTag))
        return nullptr;
    return xml;
}
} // namespace

juce::File defaultFile()
{
    return UserFiles::folder().getChildFile("app.xml");
}

bool save(const juce::File& file, juce::AudioProcessor& processor, const AppInterface& transport,
          std::unique_ptr<juce::XmlElement> deviceSetup)
{
    juce::XmlElement xml(kTag);
    const auto state = transport.getState();
    xml.setAttribute("tempo", state.tempo);
    xml.setAttribute("source", AppInterface::sourceName(state.source));
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    xml.createNewChildElement("STATE")->addTextElement(block.toBase64Encoding());
    if (deviceSetup != nullptr)
        xml.addChildElement(deviceSetup.release());
    return UserFiles::replaceWithText(file, xml.toString());
}

std::unique_ptr<juce::XmlElement> savedDeviceSetup(const juce::File& file)
{
    if (auto xml = read(file))
        if (auto* setup = xml->getChildByName("DEVICESETUP"))
            return std::make_unique<juce::XmlElement>(*setup);
    return nullptr;
}

bool load(const juce::File& file, juce::AudioProcessor& processor, AppInterface& transport)
{
    auto xml = read(file);
    if (xml == nullptr)
        return false;
    if (auto* state = xml->getChildByName("STATE"))
    {
        juce::MemoryBlock block;
        // An empty or undecodable STATE leaves the processor's state untouched.
        if (block.fromBase64Encoding(state->getAllSubText().trim()) && block.getSize() > 0)
            processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    }
    // Tempo and source are each applied only when present, and a source only when its name is
    // known. load still returns true when either is skipped.
    if (xml->hasAttribute("tempo"))
        transport.setTempo(xml->getDoubleAttribute("tempo"));
    if (const auto source = AppInterface::sourceNamed(xml->getStringAttribute("source")))
        transport.setSource(*source);
    return true;
}

} // namespace vantrel::AppSettings
