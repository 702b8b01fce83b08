#include "editor/native/PatternGrid.h"

#include <algorithm>

namespace vantrel
{
namespace
{

/** The first block of `lane` whose run covers `tick`, or -1. */
int firstBlockAt(const Pattern& pattern, int tick, int lane)
{
    for (int i = 0; i < pattern.blockCount; ++i)
    {
        const auto& b = pattern.blocks[static_cast<size_t>(i)];
        if (laneOf(b.mode) == lane && tick >= b.start && tick < b.start + b.length)
            return i;
    }
    return -1;
}

} // namespace

PatternGrid::PatternGrid(ZavidezEdereveva& owner, const ToolState& toolState)
    : processor(owner), tools(toolState)
{
    setTooltip(kHelp);
}

void PatternGrid::setSlot(int newSlot)
{
    slot = std::clamp(newSlot, 0, kSlots - 1);
}

void PatternGrid::resetGesture() {}

Pattern PatternGrid::shownPattern() const
{
    return processor.slotPattern(slot);
}

std::vector<int> PatternGrid::selectedBlocks() const
{
    std::vector<int> indices;
    if (selection.empty())
        return indices;
    const auto pattern = shownPattern();
    for (int i = 0; i < pattern.blockCount; ++i)
    {
        const auto& b = pattern.blocks[static_cast<size_t>(i)];
        if (b.start >= selection.start && b.start < selection.end &&
            (selection.laneBits & (1 << laneOf(b.mode))) != 0)
            indices.push_back(i);
    }
    return indices;
}

void PatternGrid::selectRange(int a, int b, int laneMask)
{
    Selection next;
    if (a >= 0)
    {
        const auto pattern = shownPattern();
        for (int i = 0; i < pattern.blockCount; ++i)
        {
            const auto& block = pattern.blocks[static_cast<size_t>(i)];
            const int bit = 1 << laneOf(block.mode);
            if ((laneMask & bit) == 0 || block.start < a || block.start >= b)
                continue;
            if (next.empty())
                next.start = block.start;
            next.end = std::max(next.end, block.start + block.length);
            next.laneBits |= bit;
        }
    }
    setSelection(next);
}

void PatternGrid::selectBlockAt(int tick, int lane)
{
    const auto pattern = shownPattern();
    int found = -1;
    for (int l : {laneTime, laneVolume})
        if ((lane < 0 || lane == l) && found < 0)
            found = firstBlockAt(pattern, tick, l);
    if (found < 0)
    {
        clearSelection();
        return;
    }
    const auto& block = pattern.blocks[static_cast<size_t>(found)];
    selectRange(block.start, block.start + block.length, 1 << laneOf(block.mode));
}

bool PatternGrid::clearSelection()
{
    if (selection.empty())
        return false;
    setSelection({});
    return true;
}

void PatternGrid::recheckSelection()
{
    selectRange(selection.start, selection.end, selection.laneBits);
}

void PatternGrid::setSelection(const Selection& next)
{
    if (next == selection)
        return;
    selection = next;
    repaint();
    if (onSelectionChanged)
        onSelectionChanged();
}

void PatternGrid::setPlayhead(bool shown, double position)
{
    playheadShown = shown;
    playheadPosition = position;
}

void PatternGrid::paint(juce::Graphics&) {}

} // namespace vantrel
