// The editor's fixed layout in design pixels, and the window size for saved scales.
#include "editor_harness.h"

#include "storage/UiSettings.h"

#include <cmath>

using vantrel::test::EditorHarness;

TEST(EditorLayout, EveryControlSitsAtItsDesignPosition)
{
    EditorHarness h;
    auto& e = *h.editor;
    // Searches only the content's direct children for a control whose tooltip matches exactly. On
    // a miss it records a failure and hands back the content itself, so the test keeps running and
    // that row's bounds check fails with a readable message.
    auto child = [&](const juce::String& tooltip) -> juce::Component&
    {
        for (auto* c : e.getContent().getChildren())
            if (auto* client = dynamic_cast<juce::TooltipClient*>(c);
                client != nullptr && client->getTooltip() == tooltip)
                return *c;
        ADD_FAILURE() << "no control with the tooltip " << tooltip;
        return e.getContent();
    };
    // The same search by component name, for the rotary controls that are found by name rather
    // than by tooltip.
    auto named = [&](const juce::String& name) -> juce::Component&
    {
        for (auto* c : e.getContent().getChildren())
            if (c->getName() == name)
                return *c;
        ADD_FAILURE() << "no control named " << name;
        return e.getContent();
    };

    // Expected bounds are in the content's own design pixels (1040 x 540). The second test shows
    // they stay the same whatever scale the window opens at.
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
        // Nine tools across 994 pixels, 2 apart: 108 each and the 6 spare pixels to the first six.
        {&e.getToolRow().getToolButton(0), {23, 425, 109, 30}},
        {&e.getToolRow().getToolButton(1), {134, 425, 109, 30}},
        {&e.getToolRow().getToolButton(2), {245, 425, 109, 30}},
        {&e.getToolRow().getToolButton(3), {356, 425, 109, 30}},
        {&e.getToolRow().getToolButton(4), {467, 425, 109, 30}},
        {&e.getToolRow().getToolButton(5), {578, 425, 109, 30}},
        {&e.getToolRow().getToolButton(6), {689, 425, 108, 30}},
        {&e.getToolRow().getToolButton(7), {799, 425, 108, 30}},
        {&e.getToolRow().getToolButton(8), {909, 425, 108, 30}},
    };
    // On a mismatch the message prints the control's name and its actual bounds, so a moved
    // control is easy to spot.
    for (const auto& [control, bounds] : table)
        EXPECT_EQ(control->getBounds(), bounds)
            << control->getName() << " " << control->getBounds().toString();
    // Tool buttons are checked by index, so this order must match the order the tool row creates
    // them in.
    const char* toolTexts[]{"Repeat",  "Speed",  "Reverse", "Scratch", "Tape stop",
                            "Spin up", "Volume", "Filter",  "Erase"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(e.getToolRow().getToolButton(i).getButtonText(), toolTexts[i]);

    // The grid's three bands inside its 740 x 232: time, volume, filter.
    const auto& grid = e.getGrid();
    // The bands sit 6 pixels apart below a 20-pixel top strip: 20 + 106 = 126 and the volume band
    // starts at 132, 132 + 48 = 180 and the filter band starts at 186, and 186 + 46 ends exactly
    // at the grid's 232.
    EXPECT_EQ(grid.band(vantrel::laneTime), juce::Rectangle<float>(0, 20, 740, 106));
    EXPECT_EQ(grid.band(vantrel::laneVolume), juce::Rectangle<float>(0, 132, 740, 48));
    EXPECT_EQ(grid.band(vantrel::laneFilter), juce::Rectangle<float>(0, 186, 740, 46));

    // The save button is as wide as its text in the 13-pixel bold font, plus 22.
    auto& save = child("Keep the pattern you're on under a name, in My patterns, for every project");
    // The width comes from the theme's own text measure, so the expectation follows the embedded
    // font rather than a fixed number.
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
    // Width and height are the design size times the scale: 1.25 gives 1300 x 675 and 0.5 gives
    // 780 x 405. A saved 2.0 opens at 1560 x 810, which is 1.5 times the design size.
    for (const auto& c :
         {Case{1.0f, 1040, 540}, Case{1.25f, 1300, 675}, Case{0.5f, 780, 405}, Case{2.0f, 1560, 810}})
    {
        EditorHarness h;
        // The scale is stored before h.open(), so the editor opened there sees it.
        vantrel::UiSettings::shared().setScale(c.saved);
        h.open();
        auto& e = *h.editor;
        EXPECT_EQ(e.getWidth(), c.width) << c.saved;
        EXPECT_EQ(e.getHeight(), c.height) << c.saved;
        // The content keeps its design bounds at every scale. The scale only shows when an area is
        // mapped into the editor's coordinates below.
        EXPECT_EQ(e.getContent().getBounds(), juce::Rectangle<int>(0, 0, 1040, 540));
        // The pattern button lies at its design position, scaled into the window.
        const float s = static_cast<float>(c.width) / 1040.0f;
        const auto inWindow =
            e.getLocalArea(&e.getPatternButton(), e.getPatternButton().getLocalBounds().toFloat());
        const auto expected = juce::Rectangle<float>(314, 68, 230, 32) * s;
        // Mapping through the scale yields floats, so each edge is compared within 0.01 rather
        // than exactly.
        EXPECT_NEAR(inWindow.getX(), expected.getX(), 0.01f) << c.saved;
        EXPECT_NEAR(inWindow.getY(), expected.getY(), 0.01f) << c.saved;
        EXPECT_NEAR(inWindow.getWidth(), expected.getWidth(), 0.01f) << c.saved;
        EXPECT_NEAR(inWindow.getHeight(), expected.getHeight(), 0.01f) << c.saved;
    }
}
