/*
 * Builds the transport strip and wires each control to the AppInterface. A click or drag sends a
 * request, then refresh reads getState back, so the controls show what the app accepted rather
 * than what was clicked. A 100 ms timer calls refresh as well, which picks up changes made
 * elsewhere in the app.
 */
#include "editor/native/AppTransportStrip.h"

#include "editor/native/ZovuvozTheme.h"

#include <cmath>

namespace vantrel
{

AppTransportStrip::AppTransportStrip(AppInterface& appToUse) : app(appToUse)
{
    using namespace ZovuvozTheme;
    setName("App transport");

    playButton.getProperties().set(styleProperty, "icon");
    playButton.onClick = [this]
    {
        // Toggles from the app's reported state, not the button's, so the two cannot disagree.
        app.setPlaying(!app.getState().playing);
        refresh();
    };

    for (auto* b : {&loopButton, &inputButton})
    {
        b->getProperties().set(styleProperty, "segment");
        // Only refresh lights a segment, so a refused choice does not light up.
        b->setClickingTogglesState(false);
    }
    loopButton.setTooltip("Play the built-in drum loop through the pattern");
    loopButton.onClick = [this]
    {
        app.setSource(AppInterface::Source::loop);
        refresh();
    };
    inputButton.onClick = [this]
    {
        // A false return leaves the source as it was, and refresh then keeps Loop lit.
        app.setSource(AppInterface::Source::input);
        refresh();
    };

    tempoSlider.setName("Tempo");
    tempoSlider.setSliderStyle(juce::Slider::LinearBar);
    tempoSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    tempoSlider.setRange(AppInterface::kMinTempo, AppInterface::kMaxTempo, 0.1);
    tempoSlider.setSliderSnapsToMousePosition(false);
    tempoSlider.setDoubleClickReturnValue(true, 120.0);
    tempoSlider.setTooltip("The app's tempo. Drag across it; double-click for 120 BPM.");
    tempoSlider.textFromValueFunction = [](double bpm)
    {
        // Values within 0.05 of a whole number show no decimal: 120.02 reads "120 BPM", 97.5 reads
        // "97.5 BPM".
        const bool whole = std::abs(bpm - std::round(bpm)) < 0.05;
        return juce::String(bpm, whole ? 0 : 1) + " BPM";
    };
    tempoSlider.onValueChange = [this]
    {
        app.setTempo(tempoSlider.getValue());
        refresh();
    };

    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&playButton, &loopButton, &inputButton, &tempoSlider})
        addAndMakeVisible(c);
    refresh();
    startTimer(100);
}

AppTransportStrip::~AppTransportStrip()
{
    stopTimer();
}

void AppTransportStrip::resized()
{
    auto area = getLocalBounds();
    // At kWidth 282: play takes 32, a gap 8, the sources 112 (Loop 54, gap 4, Input 54), another
    // gap 8, and the tempo slider the remaining 122.
    playButton.setBounds(area.removeFromLeft(32));
    area.removeFromLeft(8);
    auto sources = area.removeFromLeft(112).reduced(0, 3);
    loopButton.setBounds(sources.removeFromLeft(54));
    sources.removeFromLeft(4);
    inputButton.setBounds(sources);
    area.removeFromLeft(8);
    tempoSlider.setBounds(area);
}

void AppTransportStrip::refresh()
{
    const auto state = app.getState();
    const auto icon = state.playing ? "stop" : "play";
    // The icon is rewritten and repainted only when it changes, so the timer does not repaint an
    // unchanged button.
    if (playButton.getProperties()[ZovuvozTheme::iconProperty].toString() != icon)
    {
        playButton.getProperties().set(ZovuvozTheme::iconProperty, icon);
        playButton.setTooltip(state.playing ? "Stop" : "Play the pattern at the app's tempo");
        playButton.repaint();
    }
    // dontSendNotification keeps refresh from firing the buttons' handlers.
    loopButton.setToggleState(state.source == AppInterface::Source::loop, juce::dontSendNotification);
    inputButton.setToggleState(state.source == AppInterface::Source::input, juce::dontSendNotification);
    inputButton.setEnabled(state.hasInput);
    inputButton.setTooltip(state.hasInput ? "Play the audio input through the pattern"
                                          : "The audio device has no input");
    // Skipped while the slider is held, so the timer does not pull the thumb away from the mouse.
    if (!tempoSlider.isMouseButtonDown() && tempoSlider.getValue() != state.tempo)
        tempoSlider.setValue(state.tempo, juce::dontSendNotification);
}

} // namespace vantrel
