// The panel under the header that the gear opens: window size, the MIDI options, the
// version with the update check, and an about text, each on a card of its own.
// Message thread only.
#pragma once

#include "plugin/ZavidezEdereveva.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vantrel
{

class SettingsPanel : public juce::Component, private juce::ChangeListener
{
public:
    explicit SettingsPanel(ZavidezEdereveva& processor);
    ~SettingsPanel() override;

    std::function<void()> onDone;
    std::function<void()> onScaleChanged;

    /** The check and download buttons' texts and state, from the update check. */
    void refresh();

    juce::ComboBox& getSizeBox() noexcept { return sizeBox; }
    juce::TextButton& getCheckButton() noexcept { return checkButton; }
    juce::TextButton& getDownloadButton() noexcept { return downloadButton; }
    juce::TextButton& getDoneButton() noexcept { return doneButton; }
    juce::ToggleButton& getMidiToggle() noexcept { return midiToggle; }
    juce::ToggleButton& getHeldToggle() noexcept { return heldToggle; }
    juce::ToggleButton& getFreeRunToggle() noexcept { return freeRunToggle; }
    juce::ComboBox& getSyncBox() noexcept { return syncBox; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    ZavidezEdereveva& processor;
    juce::ComboBox sizeBox;
    juce::TextButton checkButton{"Check"}, downloadButton{"Get Latest Version"}, doneButton{"Done"};
    juce::ToggleButton midiToggle{"MIDI notes pick patterns"}, heldToggle{"Only while the note is held"},
        freeRunToggle{"Play when stopped"};
    juce::ComboBox syncBox;
    std::unique_ptr<juce::ButtonParameterAttachment> midiAttachment, heldAttachment, freeRunAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> syncAttachment;
    juce::Rectangle<int> sizeCard, midiCard, versionCard, aboutCard;
};

} // namespace vantrel
