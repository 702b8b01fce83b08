// The native editor: a 1040 x 540 design scaled by the user's window size, with the
// header (wordmark, slot strip, undo, redo, settings), the left column, the pattern
// row, the grid and time line, and the tool row (tools, caption, variants).
//
// It polls the processor on a 33 ms timer and listens to its change broadcast; every
// edit copies the viewed slot's pattern, changes the copy with a model operation and
// hands it back through the processor's undoable setSlotPattern. Message thread only.
#pragma once

#include "editor/native/AppTransportStrip.h"
#include "editor/native/NamePrompt.h"
#include "editor/native/PatternGrid.h"
#include "editor/native/PresetList.h"
#include "editor/native/SettingsPanel.h"
#include "editor/native/TimeLine.h"
#include "editor/native/ToolRow.h"
#include "editor/native/ZovuvozTheme.h"
#include "plugin/ZavidezEdereveva.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vantrel
{

class ZovuvozEditor : public juce::AudioProcessorEditor, private juce::ChangeListener, public juce::Timer
{
public:
    static constexpr int kDesignWidth = 1040;
    static constexpr int kDesignHeight = 540;
    static constexpr int kTimerMs = 33;
    static constexpr int kStaleTicks = 7; // a position unchanged this many ticks (about 230 ms) is dropped

    /** The scaled content on which every control lies at its design position. */
    class Content : public juce::Component
    {
    public:
        explicit Content(ZovuvozEditor& owner) : editor(owner) {}
        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        ZovuvozEditor& editor;
    };

    explicit ZovuvozEditor(ZavidezEdereveva& processor);
    ~ZovuvozEditor() override;

    /** Shows slot n (clamped to 0..11) and brings every control up to date. */
    void showSlot(int n);
    /** The pattern button's and length button's texts, the list's current pattern, the slots' tooltips. */
    void refreshHeader();
    /** Loads the previous (d = -1) or next (d = +1) pattern of the user's then the factory's. */
    void stepPattern(int d);
    /** Sizes the window by the saved window size. */
    void applyScale();
    /** Sizes the window by `scale` (clamped to 0.75..1.5) without saving it. */
    void applyScale(float scale);

    /** Shows a category's patterns in the list ("My patterns" or a factory category). */
    void setCategory(const juce::String& name);
    /** Shows the category a pattern belongs to and marks the pattern in the list. */
    void followCategory(const Pattern& pattern);
    /** The category menu of the category button. */
    void showCategoryMenu();
    juce::PopupMenu buildCategoryMenu();
    /** Shows "My patterns" (item 1) or factory category k (item 2 + k). */
    void categoryMenuResult(int result);
    const juce::String& getCategory() const noexcept { return category; }
    PresetList& getPresetList() noexcept { return presetList; }
    juce::TextButton& getCategoryButton() noexcept { return categoryButton; }

    /** Asks for a name and keeps the viewed pattern under it in the user library. */
    void askToSavePattern();
    /** The pattern button's menu. */
    void showPatternMenu();
    /** The pattern menu for a clipboard text, as the pattern button opens it. */
    juce::PopupMenu buildPatternMenu(const juce::String& clipboard);
    /** Carries out a pattern menu item (its id; 0 for a dismissed menu). */
    void patternMenuResult(int result, const juce::String& clipboard);
    NamePrompt& getNamePrompt() noexcept { return namePrompt; }
    SettingsPanel& getSettingsPanel() noexcept { return settingsPanel; }
    juce::TextButton& getSettingsButton() noexcept { return settingsButton; }

    /** The length menu of the length button. */
    void showLengthMenu();
    juce::PopupMenu buildLengthMenu();
    /** Gives the viewed pattern the chosen named length (item 1..4). */
    void lengthMenuResult(int result);

    /** The 33 ms poll: the shown slot, the playhead, undo and redo. */
    void timerCallback() override;

    /**
     * Undo (Ctrl+Z), redo (Ctrl+Shift+Z, Ctrl+Y), Delete or Backspace, Ctrl+C, Ctrl+X and
     * Ctrl+V (the selection as a snippet on the clipboard), Ctrl+D (duplicate) and Escape
     * (drop a drag, close the settings, else clear the selection). False for keys unused.
     */
    bool keyPressed(const juce::KeyPress& key) override;
    /** The selected blocks as a snippet text; empty without a selection. */
    juce::String selectedSnippet() const;
    /**
     * Stamps a snippet text into the viewed pattern at the step under the pointer (when
     * `atPointer`), else right after the selection, else at the start, and selects it.
     * False when the text is no snippet.
     */
    bool pasteSnippet(const juce::String& snippetText, bool atPointer);

    // Read access for the screenshot tool and the checks ---------------------------
    int getViewedSlot() const noexcept { return viewedSlot; }
    ToolRow& getToolRow() noexcept { return toolRow; }
    int getBrowseIndex() const noexcept { return browseIndex; }
    Content& getContent() noexcept { return content; }
    PatternGrid& getGrid() noexcept { return grid; }
    TimeLine& getTimeLine() noexcept { return timeLine; }
    juce::TextButton& getSlotButton(int i) { return slotButtons[static_cast<size_t>(i)]; }
    juce::TextButton& getUndoButton() noexcept { return undoButton; }
    juce::TextButton& getRedoButton() noexcept { return redoButton; }
    juce::TextButton& getPatternButton() noexcept { return patternButton; }
    juce::TextButton& getLengthButton() noexcept { return lengthButton; }
    /** The standalone app's transport strip; null in a plug-in host. */
    AppTransportStrip* getAppStrip() noexcept { return appStrip.get(); }

private:
    friend class Content;

    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    void createControls();
    void addControls();
    void makeWordmark();
    void layoutContent();
    void paintContent(juce::Graphics& g);
    /** Erases every selected block's range in its own lane, as one undoable edit. */
    void deleteSelectedBlocks();
    void reloadUserPatterns();
    /** The name a pattern shows under: a saved pattern's, a factory one's, "Custom" or "Empty". */
    juce::String patternName(const Pattern& pattern) const;
    void storeViewed(const Pattern& pattern);
    int presetRowCount() const { return presetList.getNumItems(); }
    void deleteUserPatternFromMenu(const PresetList::Item& item);
    /** Every menu of the editor opens here, in the editor's theme; `done` gets the chosen id. */
    void showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                  std::function<void(int)> done);

    ZavidezEdereveva& processor;
    ZovuvozTheme::LookAndFeel theme;
    Content content{*this};
    juce::TooltipWindow tooltip;
    // The tool row is built before the grid that reads its tool state; it only keeps
    // a reference to the grid until then.
    ToolRow toolRow{content, grid, kDesignWidth};
    PatternGrid grid{processor, toolRow.getToolState()};
    TimeLine timeLine{processor};

    std::array<juce::TextButton, kSlots> slotButtons;
    juce::TextButton undoButton, redoButton, settingsButton;
    juce::TextButton categoryButton, saveButton;
    juce::TextButton previousButton, patternButton, nextButton, lengthButton;
    juce::Slider mixSlider, smoothSlider;
    std::unique_ptr<juce::SliderParameterAttachment> mixAttachment, smoothAttachment;
    PresetList presetList;
    SettingsPanel settingsPanel{processor};
    NamePrompt namePrompt;
    std::unique_ptr<AppTransportStrip> appStrip; // only in the standalone app

    int viewedSlot = 0;
    int browseIndex = -1;
    juce::String category;
    std::unique_ptr<juce::Drawable> wordmark;

    /** The user's saved patterns, parsed, in library order. */
    std::vector<std::pair<juce::String, Pattern>> userPatterns;

    // Layout rectangles (design pixels), computed by the layout and read by the paint.
    juce::Rectangle<int> header, leftColumn, patternRow, gridArea, timeLineArea, toolsRow, captionRow,
        variantRow, slotStrip;

    // The timer's playhead staleness.
    std::uint32_t lastUpdates = 0;
    int staleTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZovuvozEditor)
};

} // namespace vantrel
