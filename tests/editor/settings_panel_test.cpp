// The settings panel: its layout, the window size it stores and applies, and the MIDI
// options tied to their parameters both ways.
#include "editor_harness.h"

#include "storage/UiSettings.h"

using vantrel::test::EditorHarness;

TEST(SettingsPanel, LaysOutItsCardsAndControlsAt1040By484)
{
    EditorHarness h;
    auto& panel = h.editor->getSettingsPanel();
    EXPECT_FALSE(panel.isVisible());
    h.click(h.editor->getSettingsButton());
    ASSERT_TRUE(panel.isVisible());
    // The expected bounds are in design pixels at scale 1.0.
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 56, 1040, 484));
    const std::pair<juce::Component*, juce::Rectangle<int>> table[]{
        {&panel.getDoneButton(), {910, 436, 110, 32}}, {&panel.getSizeBox(), {36, 50, 140, 32}},
        {&panel.getMidiToggle(), {238, 50, 228, 34}},  {&panel.getHeldToggle(), {238, 84, 228, 34}},
        {&panel.getSyncBox(), {238, 122, 200, 32}},    {&panel.getFreeRunToggle(), {238, 154, 228, 34}},
        {&panel.getCheckButton(), {510, 80, 110, 32}}, {&panel.getDownloadButton(), {628, 80, 200, 32}},
    };
    for (const auto& [control, bounds] : table)
        EXPECT_EQ(control->getBounds(), bounds) << control->getName();
    EXPECT_EQ(panel.getCheckButton().getButtonText(), "Check");
    EXPECT_EQ(panel.getDownloadButton().getButtonText(), "Get Latest Version");

    h.click(panel.getDoneButton());
    EXPECT_FALSE(panel.isVisible());
}

TEST(SettingsPanel, ChoosingASizeStoresItAndResizesTheWindowAtOnce)
{
    EditorHarness h;
    auto& box = h.editor->getSettingsPanel().getSizeBox();
    // The size box's IDs are percentages, so 100 is scale 1.0.
    EXPECT_EQ(box.getSelectedId(), 100);
    box.setSelectedId(125, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(vantrel::UiSettings::shared().getScale(), 1.25f);
    // The window resizes at once: 1040 × 540 at 1.25 gives 1300 × 675.
    EXPECT_EQ(h.editor->getWidth(), 1300);
    EXPECT_EQ(h.editor->getHeight(), 675);
    // The stored settings file is parsed as JSON, and its "scale" key already holds the new value.
    const auto saved = juce::JSON::parse(vantrel::UiSettings::shared().getFile());
    EXPECT_DOUBLE_EQ(static_cast<double>(saved["scale"]), 1.25);
}

TEST(SettingsPanel, TogglesFollowTheirParametersBothWays)
{
    EditorHarness h;
    auto& panel = h.editor->getSettingsPanel();
    auto* keyHeld = h.processor.getParameterState().getParameter("keyHeld");
    h.click(h.editor->getSettingsButton());
    ASSERT_FALSE(panel.getHeldToggle().getToggleState());
    h.click(panel.getHeldToggle());
    // Clicking the toggle sets the parameter to its on value, 1.0.
    EXPECT_EQ(keyHeld->getValue(), 1.0f);

    keyHeld->setValueNotifyingHost(0.0f); // the host automates it back
    // A change made from the parameter side reaches the toggle only through the message loop, so
    // the loop runs for 50 ms.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_FALSE(panel.getHeldToggle().getToggleState());

    h.host.setParameter("triggerSync", 3.0f); // 1/4
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // The sync box shows its value as "Trigger sync" followed by the division.
    EXPECT_EQ(panel.getSyncBox().getText(), "Trigger sync 1/4");
}
