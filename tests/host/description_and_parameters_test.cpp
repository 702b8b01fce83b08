// What a host sees after scanning and loading the bundle: the description and the
// automatable parameters with their names, labels, defaults and value texts.
#include "host_support.h"

#include <gtest/gtest.h>

#include <cmath>

using vantrel::test::instantiate;

// Scans the module through the host and expects exactly one description, then scans again to check
// that the duplicate test and uniqueId are stable between scans.
TEST(HostScan, DescribesOneStereoEffectFromTolvaney)
{
    ASSERT_TRUE(vantrel::test::moduleFile().existsAsFile()) << vantrel::test::moduleFile().getFullPathName();
    const auto found = vantrel::test::scan();
    ASSERT_EQ(found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ(d.name, "Vantrel");
    EXPECT_EQ(d.descriptiveName, "Vantrel");
    EXPECT_EQ(d.pluginFormatName, "VST3");
    EXPECT_EQ(d.manufacturerName, "Tolvaney");
    EXPECT_EQ(d.category, "Fx|Delay");
    EXPECT_EQ(d.version, VANTREL_EXPECTED_VERSION);
    EXPECT_FALSE(d.isInstrument);
    EXPECT_EQ(d.numInputChannels, 2);
    EXPECT_EQ(d.numOutputChannels, 2);

    // A second scan reports the same identity.
    const auto again = vantrel::test::scan();
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0]->isDuplicateOf(d));
    EXPECT_EQ(again[0]->uniqueId, d.uniqueId);
}

TEST(HostScan, InstanceTakesMidiAndReportsItsBuses)
{
    auto plugin = instantiate();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "Vantrel");
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_TRUE(plugin->hasEditor());
    ASSERT_EQ(plugin->getBusCount(true), 1);
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(plugin->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(plugin->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(plugin->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

namespace
{
// A normalised value paired with the text the parameter must give for it.
struct TextAt
{
    float normalised;
    const char* text;
};

// The expected host view of one parameter. Cases are listed in the plug-in's parameter order. Each
// texts list must be non-empty, because its first entry is the value set and restored in
// ValuesSetThroughTheHostReachThePlugin.
struct ParameterCase
{
    const char* name;
    const char* label;
    float defaultNormalised; // NaN: checked through the text only
    const char* textAtDefault;
    std::vector<TextAt> texts;
};

// The normalised position of a value on a skewed range whose centre is given.
float skewed(float value, float start, float end, float centre)
{
    // The exponent puts the centre exactly at 0.5. For Smooth, (4-0.5)/19.5 = 0.1795 and skew =
    // log 0.5 / log 0.1795 = 0.4035, so 0.1795^0.4035 = 0.5. Band Split's default of 200 on
    // 40..2000 with centre 250 comes to about 0.4595.
    const double skew = std::log(0.5) / std::log((centre - start) / (end - start));
    return static_cast<float>(std::pow((value - start) / (end - start), skew));
}

const std::vector<ParameterCase>& parameterCases()
{
    // Fourteen cases, built once on first use. Pattern's texts pin both ends (0 reads "1", 1 reads
    // "12") plus an interior step at 5/11.
    static const std::vector<ParameterCase> cases{
        {"Pattern", "", 0.0f, "1", {{1.0f, "12"}, {5.0f / 11.0f, "6"}}},
        {"Mix", "%", 1.0f, "100%", {{0.5f, "50%"}, {0.0f, "0%"}, {0.2505f, "25%"}}},
        {"Smooth",
         "ms",
         skewed(4.0f, 0.5f, 20.0f, 4.0f),
         "4.0 ms",
         {{0.5f, "4.0 ms"}, {0.0f, "0.5 ms"}, {1.0f, "20.0 ms"}}},
        {"MIDI Picks Pattern", "", 1.0f, "On", {{0.0f, "Off"}}},
        {"Trigger Sync",
         "",
         0.0f,
         "Off",
         {{0.2f, "1/16"}, {0.4f, "1/8"}, {0.6f, "1/4"}, {0.8f, "1/2"}, {1.0f, "1 bar"}}},
        {"Key Held", "", 0.0f, "Off", {{1.0f, "On"}}},
        {"Play When Stopped", "", 0.0f, "Off", {{1.0f, "On"}}},
        {"Chain", "", 0.0f, "Off", {{1.0f, "On"}}},
        {"Retrigger", "", 0.0f, "Off", {{1.0f, "On"}}},
        {"Band", "", 0.0f, "Full", {{0.5f, "Highs"}, {1.0f, "Lows"}}},
        {"Band Split",
         "Hz",
         skewed(200.0f, 40.0f, 2000.0f, 250.0f),
         "200 Hz",
         {{0.5f, "250 Hz"}, {0.0f, "40 Hz"}, {1.0f, "2000 Hz"}}},
        {"Restart On Hits", "", 0.0f, "Off", {{1.0f / 3.0f, "Low"}, {2.0f / 3.0f, "Medium"}, {1.0f, "High"}}},
        {"Resample", "", 0.0f, "Clean", {{0.5f, "Vintage"}, {1.0f, "Warm"}}},
        {"Repeat Refresh",
         "",
         0.0f,
         "As Drawn",
         {{0.2f, "Off"}, {0.4f, "1 Bar"}, {0.6f, "1/2"}, {0.8f, "1/4"}, {1.0f, "1/8"}}},
    };
    return cases;
}
} // namespace

TEST(HostParameters, NamesLabelsDefaultsAndTextsInHostOrder)
{
    auto plugin = instantiate();
    ASSERT_NE(plugin, nullptr);
    // The own parameters are matched to the cases by index, so their counts must agree before the
    // loop.
    const auto own = vantrel::test::ownParameters(*plugin);
    const auto& cases = parameterCases();
    ASSERT_EQ(own.size(), static_cast<int>(cases.size()));

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        auto* p = own[static_cast<int>(i)];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p->getName(100), c.name);
        EXPECT_EQ(p->getLabel(), c.label);
        EXPECT_TRUE(p->isAutomatable());
        // The default is compared within 1e-5, since skewed defaults are computed in float.
        EXPECT_NEAR(p->getDefaultValue(), c.defaultNormalised, 1e-5f);
        // A fresh instance must sit at its default, and the text for the default must equal the
        // current value's text.
        EXPECT_FLOAT_EQ(p->getValue(), p->getDefaultValue());
        EXPECT_EQ(p->getText(p->getDefaultValue(), 100), c.textAtDefault);
        EXPECT_EQ(p->getCurrentValueAsText(), c.textAtDefault);
        for (const auto& t : c.texts)
            EXPECT_EQ(p->getText(t.normalised, 100), t.text) << "at " << t.normalised;
    }
}

TEST(HostParameters, OnlyTheOwnParametersAndBypassAreAutomatable)
{
    // JUCE's wrapper adds a bypass parameter and, for a plug-in that takes MIDI,
    // hidden read-only stand-ins for MIDI controllers; a host automates only ours
    // and the bypass.
    auto plugin = instantiate();
    ASSERT_NE(plugin, nullptr);
    const auto& all = plugin->getParameters();
    ASSERT_GE(all.size(), 15);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE(bypass, nullptr);
    // The bypass comes directly after the fourteen own parameters.
    EXPECT_EQ(bypass->getParameterIndex(), 14);
    int automatable = 0;
    for (auto* p : all)
        automatable += p->isAutomatable() ? 1 : 0;
    EXPECT_EQ(automatable, 15);
}

TEST(HostParameters, ValuesSetThroughTheHostReachThePlugin)
{
    // Every parameter is set through the host and carried through one processed
    // block into the plug-in; a second instance restored from the first one's
    // saved state then reports the same values and texts.
    auto first = instantiate();
    auto second = instantiate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    const auto& cases = parameterCases();
    auto own = vantrel::test::ownParameters(*first);
    ASSERT_EQ(own.size(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const float value = cases[i].texts.front().normalised;
        own[static_cast<int>(i)]->setValueNotifyingHost(value);
        EXPECT_FLOAT_EQ(own[static_cast<int>(i)]->getValue(), value);
    }

    // One processed block runs between setting the values and saving the state, so the saved state
    // is what the plug-in holds after processing.
    first->prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    first->processBlock(buffer, midi);

    juce::MemoryBlock state;
    first->getStateInformation(state);
    // The second instance is never prepared or processed, so its values come only from the
    // restored state.
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    const auto restored = vantrel::test::ownParameters(*second);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        auto* p = restored[static_cast<int>(i)];
        // Restored values must round-trip within 1e-6 and read back as the text of the first
        // entry.
        EXPECT_NEAR(p->getValue(), cases[i].texts.front().normalised, 1e-6f);
        EXPECT_EQ(p->getCurrentValueAsText(), cases[i].texts.front().text);
    }
    first->releaseResources();
}
