// The step grid: the viewed slot's pattern on sixteen steps in three bands (time,
// volume, filter), and the block selection the editor's variant row, Delete button
// and caption read.
#pragma once

#include "editor/native/ToolState.h"
#include "plugin/ZavidezEdereveva.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vantrel
{

class PatternGrid : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    /** The selection: blocks whose start lies in [start, end) in the lanes of laneBits. */
    struct Selection
    {
        int start = -1;
        int end = -1;
        int laneBits = 0;

        bool empty() const noexcept { return start < 0; }
        bool operator==(const Selection&) const = default;
    };

    static constexpr const char* kHelp =
        "Drag across steps to draw a block; in the lane underneath, Volume blocks play over the blocks "
        "above. "
        "Drag a block to move it, drag its edges to resize it (hold Shift to place it off the steps), "
        "shift-click to select a run, right-click to delete it.";

    PatternGrid(ZavidezEdereveva& processor, const ToolState& tools);

    /** Shows another slot. [message thread] */
    void setSlot(int slot);
    int getSlot() const noexcept { return slot; }
    /** Drops a gesture in progress. [message thread] */
    void resetGesture();

    /** [message thread] */
    const Selection& getSelection() const noexcept { return selection; }
    bool hasSelection() const noexcept { return !selection.empty(); }
    /** Indices of the selected blocks of the pattern drawn, in block order. [message thread] */
    std::vector<int> selectedBlocks() const;
    /** Selects the blocks of the masked lanes starting in [a, b); empty when a < 0 or none. [message thread]
     */
    void selectRange(int a, int b, int laneMask);
    /** Selects the block covering `tick` in `lane` (lane 0, then 1 when lane < 0), or nothing. [message
     * thread] */
    void selectBlockAt(int tick, int lane = -1);
    /** Empties the selection; true when there was one (then repainted, callback called). [message thread] */
    bool clearSelection();
    /** Re-selects the current range against the slot's pattern after an outside change. [message thread] */
    void recheckSelection();

    /** The playhead the editor's timer hands over. [message thread] */
    void setPlayhead(bool shown, double position);
    bool isPlayheadShown() const noexcept { return playheadShown; }
    double getPlayheadPosition() const noexcept { return playheadPosition; }

    /** The pattern drawn: the working copy while a gesture runs, else the slot's. [message thread] */
    Pattern shownPattern() const;

    /** What a point of the grid hits. */
    struct Hit
    {
        int kind = 0; // 0 nothing, 1 a block's body, 2 its start edge, 3 its end edge
        int block = -1;
    };
    /** The block under a point, in the band the point lies in. [message thread] */
    Hit hitTest(const Pattern& pattern, float x, float y) const;

    // Geometry of the three bands at the current size: time on top, then volume, then filter.
    float stepWidth() const noexcept { return static_cast<float>(getWidth()) / kSteps; }
    /** The band of a lane (laneTime, laneVolume, laneFilter). */
    juce::Rectangle<float> band(int lane) const noexcept;
    /** The lane whose band a y belongs to; the gaps are split in their middles. */
    int laneAt(float y) const noexcept;
    /** The step under the pointer while it hovers over the bands, else -1. [message thread] */
    int hoverStep() const noexcept { return hover; }

    /** Drops a running drag, leaving the pattern as it was; false when none runs. [message thread] */
    bool cancelGesture();
    bool isGestureRunning() const noexcept { return gesture != Gesture::none; }

    /** The help text, or over a block its mode, variant, chance and wet. */
    juce::String getTooltip() override;
    /** The tooltip of a block. */
    static juce::String blockTooltip(const Block& block);

    /** A block's texts: in the time band the first line over the second, elsewhere the first alone. */
    struct Labels
    {
        juce::String first, second;
    };
    /**
     * What a block shows in `width` pixels: time blocks their mode over their variant while
     * both fit, else the variant's label alone, else the mode's; volume and filter blocks
     * their variant's label, else their mode's. Nothing rather than a cut-off text.
     */
    static Labels blockLabels(const Block& block, float width);

    /** Called whenever the selection changes. */
    std::function<void()> onSelectionChanged;

    void paint(juce::Graphics&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    enum class Gesture
    {
        none,
        draw,
        move,
        moveSelection,
        resizeStart,
        resizeEnd
    };

    void setSelection(const Selection& next);
    void timerCallback() override; // the long press
    double tickAt(float x) const noexcept;
    void applyGesture(double t, bool offSteps);
    void store(const Pattern& pattern);
    /** Runs a model edit on the working copy, reset from the pattern at mouse-down; undone when it does not
     * apply. */
    template <typename Edit> void editWorking(Edit&& edit)
    {
        working = startCopy;
        if (!edit(working))
            working = startCopy;
    }
    void paintBand(juce::Graphics& g, juce::Rectangle<float> area, float skipLinesBefore) const;
    void paintBlock(juce::Graphics& g, const Pattern& pattern, int index, double beats, bool selected,
                    bool grips) const;

    ZavidezEdereveva& processor;
    const ToolState& tools;
    int slot = 0;
    Selection selection;
    bool playheadShown = false;
    double playheadPosition = 0.0;

    Gesture gesture = Gesture::none;
    Pattern startCopy;
    Pattern working;
    int grabbed = -1;
    double grabOffset = 0.0;
    int anchor = 0;
    int drawMode = 0;
    int drawLane = 0;
    Selection savedSelection;
    bool extend = false;
    Selection result;
    bool pendingLongPress = false;
    int longPressBlock = -1;
    bool longPressDone = false;
    int hover = -1;
    juce::Point<float> hoverPoint{-1.0f, -1.0f};
};

} // namespace vantrel
