/*
 * Checks the processor's parameter list against a fixed table in host order, then checks the text
 * sliders show at chosen normalised positions, and checks how the audio-thread reader turns raw
 * values into engine values. Each test builds its own harness, so every parameter starts at its
 * default.
 */
#include <gtest/gtest.h>

#include "plugin/ZovuvozParams.h"
#include "processor_harness.h"

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    const char* textAtDefault;
};

// Host order, names and the text the host shows at each default.
const Expected kParameters[] = {
    {"pattern", "Pattern", "1"},
    {"mix", "Mix", "100%"},
    {"smooth", "Smooth", "4.0 ms"},
    {"midiSelect", "MIDI Picks Pattern", "On"},
    {"triggerSync", "Trigger Sync", "Off"},
    {"keyHeld", "Key Held", "Off"},
    {"freeRun", "Play When Stopped", "Off"},
    {"chainOn", "Chain", "Off"},
    {"retrigger", "Retrigger", "Off"},
    {"band", "Band", "Full"},
    {"bandSplit", "Band Split", "200 Hz"},
    {"hitRestart", "Restart On Hits", "Off"},
    {"resample", "Resample", "Clean"},
    {"repeatRefresh", "Repeat Refresh", "As Drawn"},
};
} // namespace

TEST(Parameters, HostOrderNamesAndDefaultTexts)
{
    vantrel::test::ProcessorHarness h;
    const auto& list = h.processor->getParameters();
    // The size is asserted first so that indexing the 14-row table below stays in range.
    ASSERT_EQ(list.size(), 14);
    for (int i = 0; i < 14; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(list[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), kParameters[i].id);
        // A maximum length of 100 keeps the host from being handed a shortened name.
        EXPECT_EQ(p->getName(100), kParameters[i].name);
        EXPECT_EQ(p->getCurrentValueAsText(), kParameters[i].textAtDefault) << kParameters[i].id;
        EXPECT_EQ(p->getVersionHint(), 1);
    }
}

TEST(Parameters, SliderMidpointsReadTheirCentres)
{
    vantrel::test::ProcessorHarness h;
    auto& state = h.processor->getParameterState();
    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };
    // Ranges follow from the ends: smooth runs 0.5 to 20 ms and mix 0 to 100 %, so 0.507 reads
    // 50.7 and shows as 51%.
    const Case cases[] = {
        {"smooth", 0.5f, "4.0 ms"},  {"bandSplit", 0.5f, "250 Hz"},  {"smooth", 0.0f, "0.5 ms"},
        {"smooth", 1.0f, "20.0 ms"}, {"bandSplit", 1.0f, "2000 Hz"}, {"mix", 0.507f, "51%"},
        {"mix", 0.0f, "0%"},
    };
    for (const auto& c : cases)
    {
        auto* p = state.getParameter(c.id);
        EXPECT_EQ(p->getText(c.normalised, 100), c.text) << c.id << " at " << c.normalised;
    }
    // With the usual power skew, the midpoint lands on the centre when skew = ln 0.5 / ln((centre
    // − start) / (end − start)): ln 0.5 / ln(3.5 / 19.5) ≈ 0.4035.
    EXPECT_NEAR(vantrel::ZovuvozParams::skewForCentre(0.5f, 20.0f, 4.0f), 0.4035436f, 1e-6f);
    // Likewise ln 0.5 / ln(210 / 1960) ≈ 0.3103, so a slider at 0.5 reads 250 Hz, as checked
    // above.
    EXPECT_NEAR(vantrel::ZovuvozParams::skewForCentre(40.0f, 2000.0f, 250.0f), 0.3103284f, 1e-6f);
}

TEST(Parameters, AudioThreadReadRoundsTiesToEvenAndMapsChoices)
{
    vantrel::test::ProcessorHarness h;
    auto& state = h.processor->getParameterState();
    vantrel::ZovuvozParams::Reader reader(state);
    auto set = [&](const char* id, float value)
    {
        auto* p = state.getParameter(id);
        // Maps the value as the host shows it into 0 to 1 before setting it, so the reader sees it
        // through the same path a host would use.
        p->setValueNotifyingHost(p->convertTo0to1(value));
    };

    // Choice index 0 ("As Drawn", the default) reads as −1, and the other indices give 16, 8, 4
    // and 2.
    const int expectedRefresh[] = {-1, 0, 16, 8, 4, 2};
    for (int i = 0; i < 6; ++i)
    {
        set("repeatRefresh", static_cast<float>(i));
        EXPECT_EQ(reader.read().refreshOverride, expectedRefresh[i]);
    }
    // Index 0 is "Off" and reads as zero beats.
    const double expectedSync[] = {0.0, 0.25, 0.5, 1.0, 2.0, 4.0};
    for (int i = 0; i < 6; ++i)
    {
        set("triggerSync", static_cast<float>(i));
        EXPECT_EQ(reader.read().syncBeats, expectedSync[i]);
    }
    set("pattern", 12.0f);
    // Pattern 12 as the host shows it is slot index 11, counted from zero.
    EXPECT_EQ(reader.read().slot, 11);
    set("mix", 50.0f);
    EXPECT_FLOAT_EQ(reader.read().mix, 0.5f);

    // Ties go to the even neighbour (2.5 → 2, 3.5 → 4), and values outside 0 to 5 are clamped to
    // the nearer end.
    EXPECT_EQ(vantrel::ZovuvozParams::roundClamped(2.5f, 0, 5), 2);
    EXPECT_EQ(vantrel::ZovuvozParams::roundClamped(3.5f, 0, 5), 4);
    EXPECT_EQ(vantrel::ZovuvozParams::roundClamped(7.0f, 0, 5), 5);
    EXPECT_EQ(vantrel::ZovuvozParams::roundClamped(-1.0f, 0, 5), 0);
}
