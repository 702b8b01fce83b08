/*
 * Builds the name dialog and routes its input: Return, Escape and the two buttons lead to submit
 * or dismiss. The field takes at most kMaxLength characters, and Save is enabled only while the
 * trimmed text is not empty. open stores a callback and shows the prompt. submit hands the trimmed
 * name to that callback once, after hiding. dismiss only drops the callback, which is what makes
 * isPending false. A click outside the centred card also dismisses.
 */
#include "editor/native/NamePrompt.h"

#include "editor/native/ZovuvozTheme.h"

namespace vantrel
{

NamePrompt::NamePrompt()
{
    field.setMultiLine(false);
    field.setFont(ZovuvozTheme::font(15.0f, false));
    field.setJustification(juce::Justification::centredLeft);
    field.setIndents(10, 0);
    // An empty set of allowed characters lets every character through, so only the length is
    // limited.
    field.setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(kMaxLength, {}), true);
    field.onTextChange = [this] { updateSaveButton(); };
    field.onReturnKey = [this] { submit(); };
    field.onEscapeKey = [this] { dismiss(); };
    saveButton.getProperties().set(ZovuvozTheme::styleProperty, "primary");
    saveButton.onClick = [this] { submit(); };
    cancelButton.onClick = [this] { dismiss(); };
    addAndMakeVisible(field);
    addAndMakeVisible(saveButton);
    addAndMakeVisible(cancelButton);
}

void NamePrompt::open(const juce::String& newTitle, const juce::String& newMessage, const juce::String& name,
                      std::function<void(const juce::String&)> callback)
{
    title = newTitle;
    message = newMessage;
    onSave = std::move(callback);
    field.setText(name, juce::dontSendNotification);
    field.selectAll();
    updateSaveButton();
    setVisible(true);
    toFront(false);
    repaint();
    // Only a showing component can take focus, so the field stays unfocused while the editor is
    // not on screen.
    if (isShowing())
        field.grabKeyboardFocus();
}

void NamePrompt::submit()
{
    const auto name = field.getText().trim();
    if (name.isEmpty() || !isPending())
        return;
    // The callback is moved out and cleared before it runs. A callback that calls open again
    // therefore keeps its newly installed callback, which would otherwise be wiped afterwards.
    auto callback = std::move(onSave);
    onSave = nullptr;
    setVisible(false);
    callback(name);
}

void NamePrompt::dismiss()
{
    onSave = nullptr;
    setVisible(false);
}

void NamePrompt::updateSaveButton()
{
    saveButton.setEnabled(field.getText().trim().isNotEmpty());
}

void NamePrompt::resized()
{
    // The card is 400 x 196 and centred. For example, a 1040 x 540 editor puts its top-left corner
    // at (320, 172).
    card = {(getWidth() - 400) / 2, (getHeight() - 196) / 2, 400, 196};
    field.setBounds(card.getX() + 20, card.getY() + 88, 360, 36);
    saveButton.setBounds(card.getX() + 284, card.getY() + 138, 96, 32);
    cancelButton.setBounds(card.getX() + 180, card.getY() + 138, 96, 32);
}

void NamePrompt::mouseDown(const juce::MouseEvent& e)
{
    // Presses on the card itself fall through to its children or do nothing.
    if (!card.contains(e.getPosition()))
        dismiss();
}

void NamePrompt::paint(juce::Graphics& g)
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    g.fillAll(p.bg.withAlpha(static_cast<juce::uint8>(0xb8)));
    g.setColour(p.panel);
    g.fillRoundedRectangle(card.toFloat(), 10.0f);
    g.setColour(p.edge);
    g.drawRoundedRectangle(card.toFloat().reduced(0.5f), 10.0f, 1.0f);
    g.setColour(p.fg);
    g.setFont(titleFont(19.0f));
    g.drawText(title, card.getX() + 20, card.getY() + 18, 360, 22, juce::Justification::centredLeft, false);
    g.setColour(p.muted);
    g.setFont(font(12.5f, false));
    g.drawFittedText(message, card.getX() + 20, card.getY() + 46, 360, 34, juce::Justification::topLeft, 2,
                     0.9f);
}

} // namespace vantrel
