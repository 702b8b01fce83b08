// The step grid: the viewed slot's pattern on sixteen steps in two bands, and the
// block selection the editor's variant row, Delete button and caption read.
#pragma once

#include "editor/native/ToolState.h"
#include "plugin/ZavidezEdereveva.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vantrel
{

class PatternGrid : public juce::Component, public juce::SettableTooltipClient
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

    /** The pattern drawn: the slot's. [message thread] */
    Pattern shownPattern() const;

    /** Called whenever the selection changes. */
    std::function<void()> onSelectionChanged;

    void paint(juce::Graphics&) override;

private:
    void setSelection(const Selection& next);

    ZavidezEdereveva& processor;
    const ToolState& tools;
    int slot = 0;
    Selection selection;
    bool playheadShown = false;
    double playheadPosition = 0.0;
};

} // namespace vantrel
