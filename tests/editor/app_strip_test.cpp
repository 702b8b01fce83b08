// The standalone app's transport strip in the native editor's header, driven with
// real mouse events: absent in a plug-in host; in the app, play and stop, the source
// and the tempo reach the app's transport, and changes made elsewhere show.
#include "editor_harness.h"

#include "app/AppTransport.h"

using vantrel::test::EditorHarness;

namespace
{

// A left-button drag of `dx` pixels across `target` from its centre, in a few moves.
void drag(juce::Component& target, int dx)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto start = target.getLocalBounds().getCentre().toFloat();
    const auto down = juce::Time::getCurrentTime();
    auto event = [&](juce::Point<float> at, juce::ModifierKeys mods)
    {
        return juce::MouseEvent(source, at, mods, 1.0f, 0, 0, 0, 0, &target, &target, down, start, down, 1,
                                false);
    };
    const auto held = juce::ModifierKeys::leftButtonModifier;
    target.mouseDown(event(start, held));
    for (int step = 1; step <= 5; ++step)
        target.mouseDrag(event(start + juce::Point<float>(static_cast<float>(dx * step) / 5.0f, 0.0f), held));
    target.mouseUp(event(start + juce::Point<float>(static_cast<float>(dx), 0.0f), {}));
}

// The editor opened in the app: the processor knows the app's transport first.
struct AppEditor
{
    vantrel::AppTransport transport;
    EditorHarness harness;
    AppEditor()
    {
        harness.processor.setAppInterface(&transport);
        harness.open();
    }
    ~AppEditor() { harness.editor.reset(); }
    vantrel::AppTransportStrip& strip() { return *harness.editor->getAppStrip(); }
};

} // namespace

TEST(AppStrip, OnlyTheAppHasOne)
{
    EditorHarness plugin;
    EXPECT_EQ(plugin.editor->getAppStrip(), nullptr);

    AppEditor app;
    auto& strip = app.strip();
    auto& editor = *app.harness.editor;
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(strip.getParentComponent(), &editor.getContent());
    // In the header, between the slot buttons and undo, touching neither.
    const auto bounds = strip.getBounds();
    EXPECT_GE(bounds.getX(), editor.getSlotButton(vantrel::kSlots - 1).getRight() + 12);
    EXPECT_LE(bounds.getRight(), editor.getUndoButton().getX() - 12);
    EXPECT_EQ(bounds.getY(), 12);
    EXPECT_EQ(bounds.getHeight(), 32);
}

TEST(AppStrip, PlaysStopsAndPicksTheSourceByMouse)
{
    AppEditor app;
    auto& strip = app.strip();
    auto& harness = app.harness;

    harness.click(strip.getPlayButton());
    EXPECT_TRUE(app.transport.getState().playing);
    EXPECT_EQ(strip.getPlayButton().getProperties()["icon"].toString(), "stop");
    harness.click(strip.getPlayButton());
    EXPECT_FALSE(app.transport.getState().playing);
    EXPECT_EQ(strip.getPlayButton().getProperties()["icon"].toString(), "play");

    // No input on the device: Input is disabled and a click changes nothing.
    EXPECT_FALSE(strip.getInputButton().isEnabled());
    harness.click(strip.getInputButton());
    EXPECT_EQ(app.transport.getState().source, vantrel::AppInterface::Source::loop);

    app.transport.setDevice("Card", true);
    strip.refresh();
    ASSERT_TRUE(strip.getInputButton().isEnabled());
    harness.click(strip.getInputButton());
    EXPECT_EQ(app.transport.getState().source, vantrel::AppInterface::Source::input);
    EXPECT_TRUE(strip.getInputButton().getToggleState());
    EXPECT_FALSE(strip.getLoopButton().getToggleState());
    harness.click(strip.getLoopButton());
    EXPECT_EQ(app.transport.getState().source, vantrel::AppInterface::Source::loop);
}

TEST(AppStrip, TempoFollowsADragAndChangesMadeElsewhere)
{
    AppEditor app;
    auto& slider = app.strip().getTempoSlider();
    ASSERT_EQ(slider.getValue(), 120.0);

    drag(slider, 30);
    const double dragged = app.transport.getState().tempo;
    EXPECT_GT(dragged, 150.0);
    EXPECT_DOUBLE_EQ(dragged, slider.getValue());
    drag(slider, -400);
    EXPECT_DOUBLE_EQ(app.transport.getState().tempo, vantrel::AppInterface::kMinTempo)
        << "held at the bottom";

    // The page (or saved settings) set the tempo: the strip shows it on its next look.
    app.transport.setTempo(97.46);
    app.strip().refresh();
    EXPECT_DOUBLE_EQ(slider.getValue(), 97.5);
    EXPECT_EQ(slider.getTextFromValue(slider.getValue()), "97.5 BPM");
    EXPECT_EQ(slider.getTextFromValue(140.0), "140 BPM");
}
