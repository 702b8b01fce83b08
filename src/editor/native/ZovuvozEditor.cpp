/*
 * Builds the editor's controls, wires them to the processor and the tool row, and keeps the view
 * in step with the processor. The constructor creates and styles the controls, puts them on the
 * scaled content, shows the processor's shown slot and then starts the poll timer. Edits from the
 * tool row, the preset list and Delete all end in storeViewed, which hands the viewed slot's new
 * pattern to the processor. The timer follows the shown slot, the engine's playhead and the undo
 * state, and the change broadcast refreshes the grid, the tool row and the header.
 */
#include "editor/native/ZovuvozEditor.h"

#include "VantrelAssets.h"
#include "storage/UiSettings.h"
#include "ui/model/Catalog.h"
#include "ui/model/EditOperations.h"
#include "ui/model/PatternText.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

ZovuvozEditor::ZovuvozEditor(ZavidezEdereveva& owner)
    : AudioProcessorEditor(owner), processor(owner), tooltip(this, 600)
{
    tooltip.setName("tooltip");
    // Controls are created and styled before addControls puts them on the content, and both happen
    // before showSlot brings them up to date.
    createControls();
    makeWordmark();
    addControls();
    setLookAndFeel(&theme);
    // A click on the editor's own ground takes the keyboard too, so its keys reach it in a host.
    setWantsKeyboardFocus(true);
    // Selection changes in the grid drive the tool row, which then takes the first selected
    // block's mode as the tool.
    grid.onSelectionChanged = [this] { toolRow.followSelection(); };
    processor.addChangeListener(this);
    // The user library is loaded before the first showSlot brings the header and the list up to
    // date.
    reloadUserPatterns();
    showSlot(processor.getShownSlot());
    setResizable(false, false);
    applyScale();
    // The timer starts last, once every control exists and shows the processor's slot.
    startTimer(kTimerMs);
}

ZovuvozEditor::~ZovuvozEditor()
{
    // The timer and listener are detached first, so no callback reaches an editor being torn down.
    // The look-and-feel is cleared before the theme member it points to is destroyed.
    stopTimer();
    processor.removeChangeListener(this);
    setLookAndFeel(nullptr);
}

void ZovuvozEditor::createControls()
{
    using namespace ZovuvozTheme;
    auto style = [](juce::Component& c, const char* value) { c.getProperties().set(styleProperty, value); };
    auto icon = [&](juce::TextButton& b, const char* name, const char* tip)
    {
        style(b, "icon");
        b.getProperties().set(iconProperty, name);
        b.setTooltip(tip);
    };

    for (int i = 0; i < kSlots; ++i)
    {
        auto& b = slotButtons[static_cast<size_t>(i)];
        b.setButtonText(juce::String(i + 1));
        style(b, "slot");
        // A slot button makes that slot the processor's selected one and shows it at once, without
        // waiting for the timer.
        b.onClick = [this, i]
        {
            processor.selectSlot(i);
            showSlot(i);
        };
    }

    icon(undoButton, "undo", "Undo");
    undoButton.onClick = [this] { processor.undo(); };
    icon(redoButton, "redo", "Redo");
    redoButton.onClick = [this] { processor.redo(); };
    icon(settingsButton, "gear", "Settings: window size, MIDI, updates");
    settingsButton.onClick = [this]
    {
        // The settings button toggles the panel. On opening, the panel is brought to the front
        // without taking keyboard focus.
        settingsPanel.setVisible(!settingsPanel.isVisible());
        if (settingsPanel.isVisible())
            settingsPanel.toFront(false);
    };
    settingsPanel.onDone = [this] { settingsPanel.setVisible(false); };
    settingsPanel.onScaleChanged = [this] { applyScale(); };

    style(categoryButton, "dropdown");
    categoryButton.setTooltip("Pick a category of factory patterns, or your own");
    categoryButton.onClick = [this] { showCategoryMenu(); };
    presetList.onPick = [this](const PresetList::Item& item) { storeViewed(item.pattern); };
    presetList.onMenu = [this](const PresetList::Item& item) { deleteUserPatternFromMenu(item); };
    saveButton.setButtonText("Save pattern");
    style(saveButton, "ghost");
    saveButton.setTooltip("Keep the pattern you're on under a name, in My patterns, for every project");
    saveButton.onClick = [this] { askToSavePattern(); };

    icon(previousButton, "prev", "Previous pattern");
    previousButton.onClick = [this] { stepPattern(-1); };
    style(patternButton, "dropdown");
    patternButton.setTooltip("Load a factory pattern or one you saved; save, copy, paste or clear this one");
    patternButton.onClick = [this] { showPatternMenu(); };
    icon(nextButton, "next", "Next pattern");
    nextButton.onClick = [this] { stepPattern(+1); };
    style(lengthButton, "dropdown");
    lengthButton.setTooltip("How long the pattern is. Its 16 steps are 1/32, 1/16 or 1/8 notes.");
    lengthButton.onClick = [this] { showLengthMenu(); };

    auto bar = [this](juce::Slider& slider, const char* name, const char* tip, const char* parameterId,
                      std::unique_ptr<juce::SliderParameterAttachment>& attachment)
    {
        slider.setName(name);
        slider.setSliderStyle(juce::Slider::LinearBar);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        slider.setTooltip(tip);
        // A parameter id the processor doesn't know leaves the slider with no attachment.
        if (auto* parameter = processor.getParameterState().getParameter(parameterId))
            attachment = std::make_unique<juce::SliderParameterAttachment>(*parameter, slider);
    };
    bar(mixSlider, "Mix", "Mix: how much of the effect you hear against the untouched input. Drag across it.",
        ZovuvozParams::mix, mixAttachment);
    bar(smoothSlider, "Smooth",
        "Smooth: how long a repeat dips before each jump back. Longer is softer, shorter is punchier.",
        ZovuvozParams::smooth, smoothAttachment);

    // Every tool-row edit lands in the viewed slot through storeViewed.
    toolRow.onEdit = [this](const Pattern& pattern) { storeViewed(pattern); };
    toolRow.onDelete = [this] { deleteSelectedBlocks(); };
    toolRow.onToolChanged = [this] { repaint(); };
    toolRow.showMenu =
        [this](juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void(int)> done)
    { showMenu(std::move(menu), options, std::move(done)); };
}

void ZovuvozEditor::makeWordmark()
{
    const void* data = VantrelAssets::wordmark_svg;
    const auto size = static_cast<size_t>(VantrelAssets::wordmark_svgSize);
    // The stream reads the asset bytes in place, without taking a copy of them.
    juce::MemoryInputStream stream(data, size, false);
    // A raster image format is tried first. Otherwise the data is parsed as XML and used only when
    // its root is svg; if neither works, the wordmark stays null.
    if (juce::ImageFileFormat::findImageFormatForStream(stream) != nullptr)
    {
        auto image = std::make_unique<juce::DrawableImage>();
        image->setImage(juce::ImageFileFormat::loadFrom(data, size));
        wordmark = std::move(image);
        return;
    }
    if (auto xml = juce::XmlDocument::parse(juce::String::createStringFromData(data, static_cast<int>(size))))
        if (xml->hasTagName("svg"))
            wordmark = juce::Drawable::createFromSVG(*xml);
}

void ZovuvozEditor::addControls()
{
    addAndMakeVisible(content);
    content.addAndMakeVisible(grid);
    content.addAndMakeVisible(timeLine);
    for (auto& b : slotButtons)
        content.addAndMakeVisible(b);
    toolRow.addButtons();
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &undoButton, &redoButton, &settingsButton, &categoryButton, &presetList, &saveButton,
             &previousButton, &patternButton, &nextButton, &lengthButton, &mixSlider, &smoothSlider})
        content.addAndMakeVisible(c);
    // The transport strip exists only when the processor offers an app interface; otherwise
    // appStrip stays null.
    if (auto* app = processor.getAppInterface())
    {
        appStrip = std::make_unique<AppTransportStrip>(*app);
        content.addAndMakeVisible(*appStrip);
    }
    // The settings panel and the name prompt are added hidden and shown later on demand.
    content.addChildComponent(settingsPanel);
    content.addChildComponent(namePrompt);
}

// Slots and the selection ---------------------------------------------------------

void ZovuvozEditor::showSlot(int n)
{
    // For example, slot 15 shows the last slot and -1 the first.
    n = std::clamp(n, 0, kSlots - 1);
    // The gesture and selection reset only on a real slot change, so showing the same slot again
    // keeps its selection.
    if (n != grid.getSlot())
    {
        grid.setSlot(n);
        grid.resetGesture();
        grid.clearSelection();
        grid.repaint();
    }
    viewedSlot = n;
    timeLine.setSlot(n);
    timeLine.repaint();
    for (int i = 0; i < kSlots; ++i)
        slotButtons[static_cast<size_t>(i)].setToggleState(i == n, juce::dontSendNotification);
    // The tool row refreshes after the selection is cleared, so its variant row follows the tool
    // rather than a block of the old slot.
    toolRow.refresh();
    refreshHeader();
    followCategory(processor.slotPattern(n));
    repaint();
}

void ZovuvozEditor::deleteSelectedBlocks()
{
    if (!grid.hasSelection())
        return;
    const auto pattern = grid.shownPattern();
    auto text = serialisePattern(pattern);
    // The ranges come from the pattern before any erase: an erase may split or
    // renumber the blocks after it.
    for (int index : grid.selectedBlocks())
    {
        const auto& b = pattern.blocks[static_cast<size_t>(index)];
        // Each erase runs from start to start + length, e.g. 4 to 7 for a block at step 4 of
        // length 3. The mask 1 << lane limits it to that block's lane, so blocks of other lanes
        // over those steps stay.
        text = erase(text, b.start, b.start + b.length, 1 << laneOf(b.mode));
    }
    // All the erases go back in one storeViewed. A text that doesn't parse stores nothing, yet the
    // selection is still cleared.
    if (auto changed = parsePattern(text))
        storeViewed(*changed);
    grid.clearSelection();
    grid.repaint();
}

void ZovuvozEditor::storeViewed(const Pattern& pattern)
{
    processor.setSlotPattern(viewedSlot, pattern);
}

// Window size --------------------------------------------------------------------

void ZovuvozEditor::applyScale()
{
    applyScale(UiSettings::shared().getScale());
}

void ZovuvozEditor::applyScale(float scale)
{
    // A NaN scale is mapped to the minimum before std::clamp sees it. For example, a scale of 1.25
    // sizes the window 1300 x 675.
    const float s = std::isnan(scale) ? UiSettings::kMinScale
                                      : std::clamp(scale, UiSettings::kMinScale, UiSettings::kMaxScale);
    // The content stays at the design size and is scaled by a transform, so all layout works in
    // design pixels at any window size.
    content.setTransform(juce::AffineTransform::scale(s));
    content.setBounds(0, 0, kDesignWidth, kDesignHeight);
    setSize(juce::roundToInt(static_cast<float>(kDesignWidth) * s),
            juce::roundToInt(static_cast<float>(kDesignHeight) * s));
}

// Following the processor -----------------------------------------------------------

void ZovuvozEditor::timerCallback()
{
    const int shown = processor.getShownSlot();
    // A slot shown by the processor from elsewhere reaches the view here within one tick.
    if (shown != viewedSlot)
        showSlot(shown);

    const auto& published = processor.enginePublished(0);
    const auto updates = published.updates.load(std::memory_order_relaxed);
    // staleTicks counts ticks with no new engine update and stops at kStaleTicks. Once it gets
    // there, the playhead hides even if the engine still reports playing.
    if (updates != lastUpdates)
    {
        lastUpdates = updates;
        staleTicks = 0;
    }
    else if (staleTicks < kStaleTicks)
    {
        ++staleTicks;
    }
    const bool playheadShown = published.playing.load(std::memory_order_relaxed) &&
                               staleTicks < kStaleTicks &&
                               published.slot.load(std::memory_order_relaxed) == viewedSlot;
    const double position = published.position.load(std::memory_order_relaxed);
    // The grid and the time line are updated and repainted only when the shown state or the
    // position differs, so an idle tick repaints nothing.
    if (playheadShown != grid.isPlayheadShown() || position != grid.getPlayheadPosition())
    {
        grid.setPlayhead(playheadShown, position);
        grid.repaint();
    }
    if (playheadShown != timeLine.isPlayheadShown() || position != timeLine.getPlayheadPosition())
    {
        timeLine.setPlayhead(playheadShown, position);
        timeLine.repaint();
    }

    // Undo and redo are enabled or disabled by polling on each tick.
    undoButton.setEnabled(processor.canUndo());
    redoButton.setEnabled(processor.canRedo());
}

void ZovuvozEditor::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The selection is rechecked against the changed pattern before refreshVariants indexes the
    // shown pattern's blocks by it.
    grid.recheckSelection();
    grid.repaint();
    timeLine.repaint();
    toolRow.refreshVariants();
    refreshHeader();
    content.repaint();
}

} // namespace vantrel
