#include "lv2_support.h"

#include "host_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantrel::test
{

namespace
{
// A folder holding only a link to the bundle under test, for as long as the program runs:
// lilv takes every entry of a folder it searches for a bundle, and the build folder
// holds much else.
class SearchFolder
{
public:
    SearchFolder()
        : folder(
              juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("lv2-", ""))
    {
        folder.createDirectory();
        lv2Bundle().createSymbolicLink(folder.getChildFile(lv2Bundle().getFileName()), true);
    }
    ~SearchFolder() { folder.deleteRecursively(false); }
    const juce::File folder;
};

// JUCE's LV2 format searches ~/.lv2 and the system folders as it is made; it is made
// with HOME pointing at an empty folder so that `make demo`'s installed copy, which has
// the same URI, is never found first. The bundle under test is then loaded alone.
juce::LV2PluginFormat& format()
{
    static const SearchFolder search;
    static const std::unique_ptr<juce::LV2PluginFormat> made = []
    {
        const juce::TemporaryFile emptyHome;
        emptyHome.getFile().createDirectory();
        const juce::String home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
        ::setenv("HOME", emptyHome.getFile().getFullPathName().toRawUTF8(), 1);
        auto f = std::make_unique<juce::LV2PluginFormat>();
        ::setenv("HOME", home.toRawUTF8(), 1);
        emptyHome.getFile().deleteRecursively();
        f->searchPathsForPlugins(juce::FileSearchPath(search.folder.getFullPathName()), false, false);
        return f;
    }();
    return *made;
}

// The key the LV2 wrapper stores the plug-in's state under, base64 in a string literal.
const juce::String stateKey = juce::String("<") + VANTREL_LV2_URI + ":StateString>";

// The range of the base64 text after the state key in a lilv state, or an empty range.
juce::Range<int> stateTextIn(const juce::String& text)
{
    const int key = text.indexOf(stateKey);
    if (key < 0)
        return {};
    const int open = text.indexOfChar(key + stateKey.length(), '"');
    const int close = open < 0 ? -1 : text.indexOfChar(open + 1, '"');
    return close < 0 ? juce::Range<int>() : juce::Range<int>(open + 1, close);
}

juce::String textOf(const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()),
                                  static_cast<int>(block.getSize()));
}
} // namespace

juce::File lv2Bundle()
{
    if (const char* path = std::getenv("VANTREL_LV2_BUNDLE"); path != nullptr && *path != '\0')
        return juce::File(path);
    return juce::File(VANTREL_LV2_BUNDLE_PATH);
}

std::unique_ptr<juce::AudioPluginInstance> instantiateLv2(double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format().findAllTypesForFile(found, VANTREL_LV2_URI);
    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in " << VANTREL_LV2_URI << " in " << lv2Bundle().getFullPathName();
        return nullptr;
    }
    juce::String error;
    auto instance = format().createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "cannot instantiate the LV2: " << error;
    return instance;
}

juce::MemoryBlock ownStateOfLv2(const juce::MemoryBlock& hostState)
{
    const auto text = textOf(hostState);
    const auto range = stateTextIn(text);
    juce::MemoryBlock own;
    if (range.isEmpty() || !own.fromBase64Encoding(text.substring(range.getStart(), range.getEnd())))
        return {};
    return own;
}

juce::MemoryBlock lv2StateWith(const juce::MemoryBlock& hostState, const juce::MemoryBlock& own)
{
    const auto text = textOf(hostState);
    const auto range = stateTextIn(text);
    if (range.isEmpty())
        return {};
    const auto edited = text.replaceSection(range.getStart(), range.getLength(), own.toBase64Encoding());
    return juce::MemoryBlock(edited.toRawUTF8(), edited.getNumBytesAsUTF8());
}

juce::MemoryBlock patternedOwnState()
{
    auto vst3 = instantiate();
    if (vst3 == nullptr)
        return {};
    juce::MemoryBlock hostState;
    vst3->getStateInformation(hostState);
    return withSlotTexts(ownStateOfVst3(hostState),
                         {"1bar|0+4:repeat:1/16,4+4:reverse:normal,8+8:half:keep,8+8:mute:gate16",
                          "2bars|0+16:custom:0~0/96~96/192~0#custom-k;1bar|0+16:filter:wob8"});
}

int firstDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
{
    for (int i = from; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return i;
    return -1;
}

} // namespace vantrel::test
