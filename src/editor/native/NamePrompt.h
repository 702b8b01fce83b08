// A small dialog over the whole editor that asks for a name: a title, a message, a
// field and Save and Cancel. Not a modal loop: it is a child of the editor's content,
// pending while visible with a callback, idle when hidden. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vantrel
{

class NamePrompt : public juce::Component
{
public:
    static constexpr int kMaxLength = 40;

    NamePrompt();

    /** Opens the prompt with `name` suggested (all selected); replaces any pending callback. */
    void open(const juce::String& title, const juce::String& message, const juce::String& name,
              std::function<void(const juce::String&)> onSave);
    /** Saves the trimmed name when it is not empty: the prompt closes, then the callback runs. */
    void submit();
    /** Closes without saving. */
    void dismiss();

    bool isPending() const noexcept { return onSave != nullptr; }
    juce::TextEditor& getField() noexcept { return field; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::Rectangle<int> getCard() const noexcept { return card; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    void updateSaveButton();

    juce::String title, message;
    juce::TextEditor field;
    juce::TextButton saveButton{"Save"}, cancelButton{"Cancel"};
    std::function<void(const juce::String&)> onSave;
    juce::Rectangle<int> card;
};

} // namespace vantrel
