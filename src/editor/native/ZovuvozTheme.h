// The native editor's look: a dark palette with one warm accent, the embedded Sora
// typeface, and drawing for JUCE's widgets chosen by each control's "style"
// property ("slot", "mode", "segment", "dropdown", "ghost", "icon", "primary").
// Set on the editor, so every child inherits it. All of it runs on the message
// thread.
#pragma once

#include "editor/native/ZovuvozFonts.h"
#include "editor/native/ZovuvozPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantrel::ZovuvozTheme
{

/** The component property names the theme reads. */
inline const juce::Identifier styleProperty{"style"};
inline const juce::Identifier iconProperty{"icon"};
inline const juce::Identifier modeProperty{"mode"};

/** A text in upper case, `muted`, in the label font, fitted into `area`. */
void drawLabel(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
               juce::Justification justification);

/** A rounded well of radius 8: `bg` when dark, else `panel`, outlined in `edge`. */
void drawWell(juce::Graphics& g, juce::Rectangle<float> area, bool dark);

/**
 * One of the icons "prev", "next", "down", "undo", "redo", "gear", "play", "stop",
 * "pause" in `box`; an unknown name draws nothing.
 */
void drawIcon(juce::Graphics& g, const juce::String& name, juce::Rectangle<float> box, juce::Colour colour);

class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox(juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float proportion,
                          float startAngle, float endAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds(const juce::String& text, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The fill of a button's background in its state (exposed for checks of the look). */
    static juce::Colour buttonFill(const juce::Button& button, bool highlighted, bool down);
    /** The colour of a text button's text or icon in its state. */
    static juce::Colour buttonTextColour(const juce::Button& button, bool highlighted);
};

} // namespace vantrel::ZovuvozTheme
