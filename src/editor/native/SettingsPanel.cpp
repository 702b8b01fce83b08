/*
 * Builds the settings controls, binds the MIDI toggles and the sync box to processor parameters,
 * and lays out four cards. The size box writes the scale to UiSettings at once and then calls
 * onScaleChanged. The update buttons act on the processor's update checker, whose changes come
 * back through the change listener into refresh(). resized() works out the card rectangles that
 * paint() also draws, so paint depends on a layout pass, and every size goes through less() so a
 * small panel gives zero sizes rather than negative ones.
 */
#include "editor/native/SettingsPanel.h"

#include "editor/native/ZovuvozTheme.h"
#include "storage/Links.h"
#include "storage/UiSettings.h"

#include <algorithm>

namespace vantrel
{
namespace
{

/** a - b, stopping at 0. */
int less(int a, int b)
{
    // Used across the layout so that subtracting margins and gaps never gives a negative size.
    return std::max(0, a - b);
}

} // namespace

SettingsPanel::SettingsPanel(ZavidezEdereveva& owner) : processor(owner)
{
    // Each item's ID is its own percentage, so the selection converts straight to a scale: 125
    // gives 1.25.
    for (int percent : {75, 100, 125, 150})
        sizeBox.addItem(juce::String(percent) + "%", percent);
    // This is set without notification and before onChange is assigned, so opening the panel does
    // not write the scale back or call onScaleChanged.
    sizeBox.setSelectedId(juce::roundToInt(UiSettings::shared().getScale() * 100.0f),
                          juce::dontSendNotification);
    sizeBox.onChange = [this]
    {
        UiSettings::shared().setScale(static_cast<float>(sizeBox.getSelectedId()) / 100.0f);
        if (onScaleChanged)
            onScaleChanged();
    };

    checkButton.onClick = [this] { processor.getUpdateChecker().requestUpdateCheck(true); };
    downloadButton.onClick = [this]
    { Links::open(UpdateCheck::downloadAddress(processor.getUpdateChecker().getResult())); };
    doneButton.onClick = [this]
    {
        if (onDone)
            onDone();
    };

    midiToggle.setTooltip(
        "Play a C for pattern 1, C# for 2, up to B for 12, in any octave. Route MIDI to Vantrel "
        "in your host.");
    heldToggle.setTooltip(
        "A note's pattern plays only while you hold the note; letting go goes back to the pattern before.");
    freeRunToggle.setTooltip(
        "While the host is stopped, the pattern keeps playing at the host's tempo, so you can "
        "play live input through it.");
    // IDs count up from 1 in order; the attachment maps the parameter's choices onto the items by
    // position, so this order must match that parameter's choices.
    int id = 1;
    for (const char* text : {"Trigger sync off", "Trigger sync 1/16", "Trigger sync 1/8", "Trigger sync 1/4",
                             "Trigger sync 1/2", "Trigger sync 1 bar"})
        syncBox.addItem(text, id++);
    syncBox.setTooltip(
        "Notes and automation switch patterns on the next line of this grid, rather than straight "
        "away.");

    auto& state = processor.getParameterState();
    auto attachButton = [&](juce::ToggleButton& button, const char* parameterId,
                            std::unique_ptr<juce::ButtonParameterAttachment>& attachment)
    {
        // A parameter the state does not have leaves its control unattached.
        if (auto* parameter = state.getParameter(parameterId))
            attachment = std::make_unique<juce::ButtonParameterAttachment>(*parameter, button);
    };
    attachButton(midiToggle, ZovuvozParams::midiSelect, midiAttachment);
    attachButton(heldToggle, ZovuvozParams::keyHeld, heldAttachment);
    attachButton(freeRunToggle, ZovuvozParams::freeRun, freeRunAttachment);
    if (auto* parameter = state.getParameter(ZovuvozParams::triggerSync))
        syncAttachment = std::make_unique<juce::ComboBoxParameterAttachment>(*parameter, syncBox);

    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&sizeBox, &checkButton, &downloadButton, &doneButton,
                                                 &midiToggle, &heldToggle, &syncBox, &freeRunToggle})
        addAndMakeVisible(c);
    // Registered only after the controls exist; refresh sets the starting texts, and the
    // destructor removes the listener.
    processor.addChangeListener(this);
    refresh();
}

SettingsPanel::~SettingsPanel()
{
    processor.removeChangeListener(this);
}

void SettingsPanel::changeListenerCallback(juce::ChangeBroadcaster*)
{
    refresh();
}

void SettingsPanel::refresh()
{
    const auto& checker = processor.getUpdateChecker();
    // The button is disabled while a check runs, so a second check cannot be requested meanwhile.
    checkButton.setEnabled(!checker.isRunning());
    checkButton.setButtonText(checker.isRunning() ? "Checking..." : "Check");
    downloadButton.setButtonText(checker.getResult().updateAvailable ? "Download Update"
                                                                     : "Get Latest Version");
    repaint();
}

void SettingsPanel::resized()
{
    // c is the width inside 20-pixel side margins, and b is the height inside 16-pixel margins at
    // top and bottom.
    const int c = less(getWidth(), 40);
    int b = less(getHeight(), 32);
    const int doneHeight = std::min(b, 32);
    const int doneWidth = std::min(c, 110);
    // The Done button sits in the bottom-right corner of the inner area.
    doneButton.setBounds(20 + c - doneWidth, 16 + b - doneHeight, doneWidth, doneHeight);
    // Takes the Done height and then a 12-pixel gap off b, the gap shrinking to whatever is left:
    // b 400 becomes 368, then 356.
    b = less(less(b, doneHeight), std::min(less(b, doneHeight), 12));
    const int aboutHeight = std::min(b, 84);
    // The About card spans the full width just above that, up to 84 tall; after another 12-pixel
    // gap, the b left over is the height of the three top cards.
    aboutCard = {20, 16 + b - aboutHeight, c, aboutHeight};
    b = less(less(b, aboutHeight), std::min(less(b, aboutHeight), 12));

    // The top row runs left to right: size up to 190 wide, MIDI up to 260, and version takes the
    // rest. With c 700 that gives 190, a 12 gap, 260, a 12 gap and 226.
    sizeCard = {20, 16, std::min(c, 190), b};
    int rest = less(c, sizeCard.getWidth());
    const int gap1 = std::min(rest, 12);
    rest = less(rest, gap1);
    midiCard = {sizeCard.getRight() + gap1, 16, std::min(rest, 260), b};
    rest = less(rest, midiCard.getWidth());
    const int gap2 = std::min(rest, 12);
    rest = less(rest, gap2);
    versionCard = {midiCard.getRight() + gap2, 16, rest, b};

    // Controls start 34 pixels below the card top, under the heading that paint draws; the clamp
    // keeps the box height between 0 and 32.
    sizeBox.setBounds(sizeCard.getX() + 16, sizeCard.getY() + 34,
                      std::min(less(sizeCard.getWidth(), 32), 140),
                      std::clamp(sizeCard.getHeight(), 34, 66) - 34);

    const int inner = less(midiCard.getWidth(), 32);
    const int x = midiCard.getX() + 16;
    int y = midiCard.getY() + 34;
    // The MIDI card's rows are taken in turn from its remaining height, each clipped, so on a
    // short card the later rows shrink to zero.
    int left = less(midiCard.getHeight(), 34);
    const int midiHeight = std::min(left, 34);
    midiToggle.setBounds(x, y, inner, midiHeight);
    y += midiHeight;
    left = less(left, midiHeight);
    const int heldHeight = std::min(left, 34);
    heldToggle.setBounds(x, y, inner, heldHeight);
    y += heldHeight;
    left = less(left, heldHeight);
    const int syncRow = std::min(left, 36);
    // The sync box has a 4-pixel top margin inside its 36-pixel row.
    syncBox.setBounds(x, y + 4, std::min(inner, 200), std::max(syncRow, 4) - 4);
    y += syncRow;
    left = less(left, syncRow);
    freeRunToggle.setBounds(x, y, inner, std::min(left, 34));

    const int versionInner = less(versionCard.getWidth(), 32);
    const int checkWidth = std::min(versionInner, 110);
    // The buttons sit 64 pixels below the card top, under the version line, and are at most 32
    // tall.
    const int buttonHeight = std::clamp(versionCard.getHeight(), 64, 96) - 64;
    checkButton.setBounds(versionCard.getX() + 16, versionCard.getY() + 64, checkWidth, buttonHeight);
    downloadButton.setBounds(checkButton.getRight() + 8, versionCard.getY() + 64,
                             std::min(less(less(versionInner, checkWidth), 8), 200), buttonHeight);
}

void SettingsPanel::paint(juce::Graphics& g)
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    g.fillAll(p.bg);
    const std::pair<juce::Rectangle<int>, const char*> cards[]{
        {sizeCard, "Window size"}, {midiCard, "MIDI"}, {versionCard, "Version"}, {aboutCard, "About"}};
    for (const auto& [card, heading] : cards)
    {
        // Cards that resized left with no width or height are not drawn.
        if (card.getWidth() <= 0 || card.getHeight() <= 0)
            continue;
        g.setColour(p.panel);
        g.fillRoundedRectangle(card.toFloat(), 8.0f);
        g.setColour(p.edge);
        g.drawRoundedRectangle(card.toFloat().reduced(0.5f), 8.0f, 1.0f);
        drawLabel(
            g, juce::Rectangle<int>(card.getX() + 16, card.getY(), less(card.getWidth(), 32), 34).toFloat(),
            heading, juce::Justification::centredLeft);
    }

    const auto& result = processor.getUpdateChecker().getResult();
    const int inner = less(versionCard.getWidth(), 32);
    // The version row starts 34 pixels below the card top and is at most 24 tall.
    const int rowHeight = std::clamp(versionCard.getHeight(), 34, 58) - 34;
    const int versionWidth = std::min(inner, 90);
    g.setColour(p.fg);
    g.setFont(font(15.0f, true));
    g.drawText("v" + processor.getUpdateChecker().getSettings().version, versionCard.getX() + 16,
               versionCard.getY() + 34, versionWidth, rowHeight, juce::Justification::centredLeft, false);
    g.setFont(font(12.5f, false));
    g.setColour(result.updateAvailable ? p.accent : p.muted);
    // The status text fills the width to the right of the version text.
    g.drawFittedText(result.updateAvailable ? "Update available: " + result.remoteVersion
                                            : juce::String("You're up to date."),
                     versionCard.getX() + 16 + versionWidth, versionCard.getY() + 34,
                     less(inner, versionWidth), rowHeight, juce::Justification::centredLeft, 1, 0.9f);

    g.setColour(p.muted);
    g.setFont(font(12.0f, false));
    g.drawFittedText(" Typefaces: Unbounded, by the Unbounded Project Authors, and Sora, by the Sora Project "
                     "Authors, both under the SIL Open Font License 1.1.",
                     aboutCard.getX() + 16, aboutCard.getY() + 34, less(aboutCard.getWidth(), 32),
                     less(aboutCard.getHeight(), 44), juce::Justification::topLeft, 4, 0.9f);
}

} // namespace vantrel
