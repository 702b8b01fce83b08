// The editor's fixed layout in design pixels, and the window size for saved scales.
#include "editor_harness.h"

#include "storage/UiSettings.h"

#include <cmath>

using vantrel::test::EditorHarness;

TEST(EditorLayout, EveryControlSitsAtItsDesignPosition)
{
    EditorHarness h;
    auto& e = *h.editor;
    auto child = [&](const juce::String& tooltip) -> juce::Component&
    {
        for (auto* c : e.getContent().getChildren())
            if (auto* client = dynamic_cast<juce::TooltipClient*>(c);
                client != nullptr && client->getTooltip() == tooltip)
                return *c;
        ADD_FAILURE() << "no control with the tooltip " << tooltip;
        return e.getContent();
    };
    auto named = [&](const juce::String& name) -> juce::Component&
    {
        for (auto* c : e.getContent().getChildren())
            if (c->getName() == name)
                return *c;
        ADD_FAILURE() << "no control named " << name;
        return e.getContent();
    };

    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> table{
        {&e.getContent(), {0, 0, 1040, 540}},
        {&child("Settings: window size, MIDI, updates"), {988, 12, 32, 32}},
        {&e.getRedoButton(), {950, 12, 32, 32}},
        {&e.getUndoButton(), {916, 12, 32, 32}},
        {&e.getSlotButton(0), {235, 15, 28, 26}},
        {&e.getSlotButton(5), {385, 15, 28, 26}},
        {&e.getSlotButton(11), {565, 15, 28, 26}},
        {&child("Pick a category of factory patterns, or your own"), {28, 98, 228, 30}},
        {&child("Previous pattern"), {280, 68, 32, 32}},
        {&e.getPatternButton(), {314, 68, 230, 32}},
        {&child("Next pattern"), {546, 68, 32, 32}},
        {&e.getLengthButton(), {588, 68, 96, 32}},
        {&named("Smooth"), {870, 68, 150, 32}},
        {&named("Mix"), {732, 68, 130, 32}},
        {&e.getGrid(), {280, 110, 740, 232}},
        {&e.getTimeLine(), {280, 350, 740, 58}},
        {&e.getToolButton(0), {23, 425, 123, 30}},
        {&e.getToolButton(1), {148, 425, 123, 30}},
        {&e.getToolButton(2), {273, 425, 123, 30}},
        {&e.getToolButton(3), {398, 425, 123, 30}},
        {&e.getToolButton(4), {523, 425, 122, 30}},
        {&e.getToolButton(5), {647, 425, 122, 30}},
        {&e.getToolButton(6), {771, 425, 122, 30}},
        {&e.getToolButton(7), {895, 425, 122, 30}},
    };
    for (const auto& [control, bounds] : table)
        EXPECT_EQ(control->getBounds(), bounds)
            << control->getName() << " " << control->getBounds().toString();

    // The save button is as wide as its text in the 13-pixel bold font, plus 22.
    auto& save = child("Keep the pattern you're on under a name, in My patterns, for every project");
    const int text =
        vantrel::ZovuvozTheme::textWidth(vantrel::ZovuvozTheme::font(13.0f, true), "Save pattern");
    EXPECT_EQ(save.getBounds(), juce::Rectangle<int>(28, 372, text + 22, 28));
    EXPECT_GT(text, 50); // measured in the embedded font, not an empty one
}

TEST(EditorLayout, WindowFollowsTheSavedScaleAndControlsKeepTheirDesignPositions)
{
    struct Case
    {
        float saved;
        int width;
        int height;
    };
    for (const auto& c :
         {Case{1.0f, 1040, 540}, Case{1.25f, 1300, 675}, Case{0.5f, 780, 405}, Case{2.0f, 1560, 810}})
    {
        EditorHarness h;
        vantrel::UiSettings::shared().setScale(c.saved);
        h.open();
        auto& e = *h.editor;
        EXPECT_EQ(e.getWidth(), c.width) << c.saved;
        EXPECT_EQ(e.getHeight(), c.height) << c.saved;
        EXPECT_EQ(e.getContent().getBounds(), juce::Rectangle<int>(0, 0, 1040, 540));
        // The pattern button lies at its design position, scaled into the window.
        const float s = static_cast<float>(c.width) / 1040.0f;
        const auto inWindow =
            e.getLocalArea(&e.getPatternButton(), e.getPatternButton().getLocalBounds().toFloat());
        const auto expected = juce::Rectangle<float>(314, 68, 230, 32) * s;
        EXPECT_NEAR(inWindow.getX(), expected.getX(), 0.01f) << c.saved;
        EXPECT_NEAR(inWindow.getY(), expected.getY(), 0.01f) << c.saved;
        EXPECT_NEAR(inWindow.getWidth(), expected.getWidth(), 0.01f) << c.saved;
        EXPECT_NEAR(inWindow.getHeight(), expected.getHeight(), 0.01f) << c.saved;
    }
}
