// The standalone app's transport in the native editor's header: play and stop, the
// source (the drum loop or the live input) and the tempo. Only the app has one; it
// follows the app's state on its own timer, so changes made elsewhere (the page,
// saved settings) show here too. Message thread only.
#pragma once

#include "plugin/AppInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrel
{

class AppTransportStrip final : public juce::Component, private juce::Timer
{
public:
    /** The strip's size in design pixels. */
    static constexpr int kWidth = 282;
    static constexpr int kHeight = 32;

    explicit AppTransportStrip(AppInterface& app);
    ~AppTransportStrip() override;

    void resized() override;

    /** Brings the controls up to the app's state. */
    void refresh();

    juce::TextButton& getPlayButton() noexcept { return playButton; }
    juce::TextButton& getLoopButton() noexcept { return loopButton; }
    juce::TextButton& getInputButton() noexcept { return inputButton; }
    juce::Slider& getTempoSlider() noexcept { return tempoSlider; }

private:
    void timerCallback() override { refresh(); }

    AppInterface& app;
    juce::TextButton playButton, loopButton{"Loop"}, inputButton{"Input"};
    juce::Slider tempoSlider;
};

} // namespace vantrel
