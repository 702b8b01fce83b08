/*
 * Draws and edits one slot's pattern as three bands below a strip of beat labels: time on top,
 * then volume, then filter. A press copies the slot's pattern into startCopy and starts a gesture.
 * Each drag replays that gesture from startCopy through applyGesture into working, so working is
 * one edit away from the press. mouseUp stores working into the processor and selects what was
 * made; Escape or a long touch drops it. While a gesture runs, shownPattern is working. A
 * selection is a tick range plus a lane mask, which selectRange fits to whole blocks.
 */
#include "editor/native/PatternGrid.h"

#include "ui/model/Catalog.h"
#include "ui/model/ChanceText.h"
#include "ui/model/EditOperations.h"
#include "ui/model/PatternText.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{
namespace
{

constexpr int kLabelStrip = 20;      // beat labels above the bands
constexpr float kVolumeBand = 48.0f; // the volume band's height
constexpr float kFilterBand = 46.0f; // the filter band's height, at the bottom
constexpr float kBandGap = 6.0f;     // between two bands
constexpr int kLongPressMs = 450;    // touch: a press held this long selects
constexpr int kLongPressSlack = 8;   // pixels a touch may move before it is no long press

/** The first block of `lane` whose run covers `tick`, or -1. */
int firstBlockAt(const Pattern& pattern, int tick, int lane)
{
    // Scans in index order, so when blocks of one lane overlap, the lowest index wins.
    for (int i = 0; i < pattern.blockCount; ++i)
    {
        const auto& b = pattern.blocks[static_cast<size_t>(i)];
        if (laneOf(b.mode) == lane && tick >= b.start && tick < b.start + b.length)
            return i;
    }
    return -1;
}

/** Runs a text operation of the model on a pattern; the pattern as it was when the answer does not parse. */
template <typename Operation> Pattern edited(const Pattern& pattern, Operation&& operation)
{
    // The operation receives the pattern's text form and returns new text, which is parsed back.
    auto changed = parsePattern(operation(serialisePattern(pattern)));
    return changed ? std::move(*changed) : pattern;
}

int stepStart(double t)
{
    // Snaps a tick to the first tick of its step, capped at the last step. A tick 2.5 steps in
    // gives the start of step 2, and t = kTicks (the right edge) still lands in the last step.
    return kTicksPerStep * std::min(static_cast<int>(std::floor(t / kTicksPerStep)), kSteps - 1);
}

} // namespace

PatternGrid::PatternGrid(ZavidezEdereveva& owner, const ToolState& toolState)
    : processor(owner), tools(toolState)
{
    // kHelp is the tooltip shown while the pointer is not over a block (see getTooltip).
    setTooltip(kHelp);
    // The grid needs focus so that a click in it can take the keyboard and pass keys on.
    setWantsKeyboardFocus(true);
}

// Geometry -------------------------------------------------------------------------

juce::Rectangle<float> PatternGrid::band(int lane) const noexcept
{
    // From the bottom up: the filter band, a gap, the volume band, a gap; the time band
    // takes the rest, as its blocks carry two lines of text and the larger glyph.
    const float l = static_cast<float>(std::max(getHeight() - kLabelStrip, 0));
    // Each band is capped by the height that remains: volume first, then filter, and time takes
    // the rest minus two gaps, never going negative. For example, height 220 gives l = 200, volume
    // 48, filter 46 and time 200 - 94 - 12 = 94.
    const float volume = std::min(l, kVolumeBand);
    const float filter = std::min(l - volume, kFilterBand);
    const float time = std::max(l - volume - filter - 2 * kBandGap, 0.0f);
    const float bottom = static_cast<float>(kLabelStrip) + l;
    const float width = static_cast<float>(getWidth());
    switch (lane)
    {
    case laneTime:
        return {0.0f, static_cast<float>(kLabelStrip), width, time};
    case laneVolume:
        return {0.0f, bottom - filter - kBandGap - volume, width, volume};
    default:
        return {0.0f, bottom - filter, width, filter};
    }
}

int PatternGrid::laneAt(float y) const noexcept
{
    // The boundaries sit in the middle of each gap, so a point in a gap belongs to the nearer
    // band.
    if (y < band(laneVolume).getY() - kBandGap / 2)
        return laneTime;
    return y < band(laneFilter).getY() - kBandGap / 2 ? laneVolume : laneFilter;
}

double PatternGrid::tickAt(float x) const noexcept
{
    const float w = stepWidth();
    // Returns a fractional tick clamped to 0..kTicks, so x past the right edge gives kTicks. With
    // a zero step width, every x gives 0.
    return w > 0 ? std::clamp(static_cast<double>(x / w) * kTicksPerStep, 0.0, static_cast<double>(kTicks))
                 : 0.0;
}

PatternGrid::Hit PatternGrid::hitTest(const Pattern& pattern, float x, float y) const
{
    // The tick is floored and kept below kTicks, so the block search always gets a tick inside the
    // pattern.
    const int tick = std::clamp(static_cast<int>(std::floor(tickAt(x))), 0, kTicks - 1);
    const int lane = laneAt(y);
    const int index = firstBlockAt(pattern, tick, lane);
    const auto area = band(lane);
    // A hit needs a block under that tick in that lane and a point inside the band itself, so gaps
    // and the label strip hit nothing.
    if (index < 0 ||
        !(x >= 0 && x < static_cast<float>(getWidth()) && y >= area.getY() && y < area.getBottom()))
        return {};
    const auto& b = pattern.blocks[static_cast<size_t>(index)];
    const float left = static_cast<float>(b.start) / kTicksPerStep * stepWidth();
    const float right = static_cast<float>(b.start + b.length) / kTicksPerStep * stepWidth();
    // The edge zone is a third of the block's width, at most 7 pixels: a 12-pixel block gets
    // 4-pixel zones and a 60-pixel block 7-pixel zones. Kind 2 is the start edge, 3 the end edge,
    // 1 the body, and 0 (the default Hit) nothing.
    const float zone = std::min((right - left) / 3.0f, 7.0f);
    if (x < left + zone)
        return {2, index};
    if (x > right - zone)
        return {3, index};
    return {1, index};
}

// Slot, selection, playhead ---------------------------------------------------------

void PatternGrid::setSlot(int newSlot)
{
    slot = std::clamp(newSlot, 0, kSlots - 1);
}

void PatternGrid::resetGesture()
{
    // Clears the long-press state and its timer together with the gesture.
    gesture = Gesture::none;
    pendingLongPress = false;
    longPressDone = false;
    stopTimer();
}

Pattern PatternGrid::shownPattern() const
{
    return gesture != Gesture::none ? working : processor.slotPattern(slot);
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
        // A block counts by its start alone: one starting inside the range in a selected lane is
        // included even when it runs past the end.
        if (b.start >= selection.start && b.start < selection.end &&
            (selection.laneBits & (1 << laneOf(b.mode))) != 0)
            indices.push_back(i);
    }
    return indices;
}

void PatternGrid::selectRange(int a, int b, int laneMask)
{
    // The result spans only blocks starting in [a, b) in the masked lanes. start is the first such
    // block's start in index order, end the furthest block end, and laneBits only lanes that had a
    // block. For example, blocks 0..24 and 24..36 with a = 0 and b = 30 give 0..36. A negative a,
    // or no matching block, gives an empty selection.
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
    // lane -1 searches every lane, time first, then volume, then filter; the first block found
    // wins.
    for (int l : {laneTime, laneVolume, laneFilter})
        if ((lane < 0 || lane == l) && found < 0)
            found = firstBlockAt(pattern, tick, l);
    if (found < 0)
    {
        clearSelection();
        return;
    }
    const auto& block = pattern.blocks[static_cast<size_t>(found)];
    // Going through selectRange makes the selection span exactly the block's run.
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
    // Fits the current selection again to the blocks now shown, for example after an edit shrank
    // or removed them.
    selectRange(selection.start, selection.end, selection.laneBits);
}

void PatternGrid::setSelection(const Selection& next)
{
    // onSelectionChanged and the repaint happen only on a real change.
    if (next == selection)
        return;
    selection = next;
    repaint();
    if (onSelectionChanged)
        onSelectionChanged();
}

void PatternGrid::setPlayhead(bool shown, double position)
{
    // The values are only stored here; nothing is repainted.
    playheadShown = shown;
    playheadPosition = position;
}

// Gestures ----------------------------------------------------------------------------

void PatternGrid::mouseMove(const juce::MouseEvent& e)
{
    // hover is a step index, or -1 outside the bands, including the label strip.
    hoverPoint = e.position;
    const bool inBands = e.position.y >= kLabelStrip && e.position.x >= 0 &&
                         e.position.x < static_cast<float>(getWidth()) &&
                         e.position.y < static_cast<float>(getHeight());
    hover = inBands ? stepStart(tickAt(e.position.x)) / kTicksPerStep : -1;
    // With modeNormal, every press erases rather than grabbing a block, so no resize or drag
    // cursor is shown.
    if (tools.mode == modeNormal)
    {
        setMouseCursor(juce::MouseCursor::CrosshairCursor);
        return;
    }
    const auto hit = hitTest(shownPattern(), e.position.x, e.position.y);
    setMouseCursor(hit.kind >= 2   ? juce::MouseCursor::LeftRightResizeCursor
                   : hit.kind == 1 ? juce::MouseCursor::DraggingHandCursor
                                   : juce::MouseCursor::CrosshairCursor);
}

void PatternGrid::mouseExit(const juce::MouseEvent&)
{
    hover = -1;
    hoverPoint = {-1.0f, -1.0f};
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

juce::String PatternGrid::getTooltip()
{
    const auto pattern = shownPattern();
    // The point from the last mouse move decides the tooltip. After mouseExit that point is (-1,
    // -1), which hits nothing.
    const auto hit = hitTest(pattern, hoverPoint.x, hoverPoint.y);
    if (hit.kind == 0)
        return SettableTooltipClient::getTooltip();
    return blockTooltip(pattern.blocks[static_cast<size_t>(hit.block)]);
}

juce::String PatternGrid::blockTooltip(const Block& block)
{
    juce::String tip(std::string(catalog::mode(block.mode).label));
    const auto variant = catalog::variantLabel(block.mode, block.variant);
    if (!variant.empty())
        tip << ", " << juce::String(std::string(variant));
    tip << ". Plays " << juce::String(chanceLabel(block.chance)) << ", wet " << static_cast<int>(block.wet)
        << "%.";
    return tip;
}

bool PatternGrid::cancelGesture()
{
    if (gesture == Gesture::none)
        return false;
    resetGesture();
    // working returns to the pressed-on pattern and nothing is stored, so the slot keeps its
    // pattern.
    working = startCopy;
    repaint();
    return true;
}

void PatternGrid::mouseDown(const juce::MouseEvent& e)
{
    stopTimer();
    pendingLongPress = false;
    longPressDone = false;
    // Keys (undo, delete, copy, paste) follow a click in the grid, in a host too.
    if (isShowing() && !hasKeyboardFocus(false))
        grabKeyboardFocus();
    // A press in the label strip starts no gesture.
    if (e.position.y < kLabelStrip)
    {
        gesture = Gesture::none;
        return;
    }
    // The selection and slot pattern at the press are kept: every drag step rebuilds from
    // startCopy, and shift-clicks and long presses widen savedSelection.
    savedSelection = selection;
    startCopy = processor.slotPattern(slot);
    working = startCopy;
    const auto hit = hitTest(startCopy, e.position.x, e.position.y);

    // A right click erases the pressed block's run in its lane at once, as a stored edit of its
    // own, with no gesture.
    if (e.mods.isRightButtonDown())
    {
        gesture = Gesture::none;
        if (hit.kind != 0)
        {
            const auto& b = startCopy.blocks[static_cast<size_t>(hit.block)];
            store(edited(startCopy, [&](const std::string& text)
                         { return erase(text, b.start, b.start + b.length, 1 << laneOf(b.mode)); }));
            clearSelection();
        }
        return;
    }

    const double t = tickAt(e.position.x);
    // With modeNormal, even a press on a block goes to the draw gesture, which erases.
    if (hit.kind != 0 && tools.mode != modeNormal)
    {
        const auto& b = startCopy.blocks[static_cast<size_t>(hit.block)];
        // Shift with an existing selection widens it only on release; a real drag drops the
        // extension and selects the grabbed block alone.
        extend = !selection.empty() && e.mods.isShiftDown();
        grabbed = hit.block;
        if (e.source.isTouch())
        {
            pendingLongPress = true;
            longPressBlock = grabbed;
            startTimer(kLongPressMs);
        }
        const auto selected = selectedBlocks();
        const bool grabbedSelected = std::find(selected.begin(), selected.end(), grabbed) != selected.end();
        // A press on one of several selected blocks moves them all. grabOffset keeps the pointer's
        // distance from the selection's start.
        if (!selection.empty() && grabbedSelected && selected.size() > 1)
        {
            gesture = Gesture::moveSelection;
            grabOffset = t - selection.start;
            return;
        }
        if (!extend)
            selectBlockAt(b.start, laneOf(b.mode));
        gesture = hit.kind == 3 ? Gesture::resizeEnd : hit.kind == 2 ? Gesture::resizeStart : Gesture::move;
        grabOffset = t - b.start;
        return;
    }

    gesture = Gesture::draw;
    // anchor is the pressed step's first tick; the draw range runs from it to the step under the
    // pointer.
    anchor =
        kTicksPerStep * std::clamp(static_cast<int>(std::floor(e.position.x / stepWidth())), 0, kSteps - 1);
    // The volume and filter bands draw their own lane's blocks whatever the tool; the
    // eraser clears the band pressed.
    const int lane = laneAt(e.position.y);
    if (tools.mode == modeNormal)
        drawMode = modeNormal;
    else
        drawMode = lane == laneVolume   ? static_cast<int>(modeMute)
                   : lane == laneFilter ? static_cast<int>(modeFilter)
                                        : tools.mode;
    drawLane = tools.mode != modeNormal ? laneOf(drawMode) : lane;
    // The first application already paints or erases the pressed step, before any drag.
    applyGesture(t, false);
    clearSelection();
}

void PatternGrid::mouseDrag(const juce::MouseEvent& e)
{
    // Once a long press has selected, the rest of that touch does nothing.
    if (longPressDone)
        return;
    if (pendingLongPress && juce::roundToInt(e.getDistanceFromDragStart()) > kLongPressSlack)
    {
        pendingLongPress = false;
        stopTimer();
    }
    if (gesture == Gesture::none)
        return;
    if (gesture != Gesture::draw)
    {
        // Moves and resizes wait for a drag of at least one pixel, so a plain click on a block
        // does not shift it.
        if (!e.mouseWasDraggedSinceMouseDown() || juce::roundToInt(e.getDistanceFromDragStart()) < 1)
            return;
        if (extend && gesture != Gesture::moveSelection)
        {
            extend = false;
            const auto& b = startCopy.blocks[static_cast<size_t>(grabbed)];
            selectBlockAt(b.start, laneOf(b.mode));
        }
    }
    // Holding Shift frees the step grid: positions round to whole ticks instead of whole steps.
    applyGesture(tickAt(e.position.x), e.mods.isShiftDown());
}

void PatternGrid::mouseUp(const juce::MouseEvent& e)
{
    stopTimer();
    pendingLongPress = false;
    if (longPressDone)
    {
        longPressDone = false;
        return;
    }
    if (gesture == Gesture::none)
        return;
    // A press on a block with no movement is a click. working returns to startCopy and nothing is
    // stored. A shift-click adds the block's run and lane to the saved selection, and a click on
    // one of several selected blocks selects it alone.
    const bool clicked =
        !e.mouseWasDraggedSinceMouseDown() || juce::roundToInt(e.getDistanceFromDragStart()) == 0;
    if (gesture != Gesture::draw && clicked)
    {
        const auto was = gesture;
        gesture = Gesture::none;
        working = startCopy;
        const auto& b = startCopy.blocks[static_cast<size_t>(grabbed)];
        if (extend)
            selectRange(std::min<int>(b.start, savedSelection.start),
                        std::max(b.start + b.length, savedSelection.end),
                        savedSelection.laneBits | (1 << laneOf(b.mode)));
        else if (was == Gesture::moveSelection)
            selectBlockAt(b.start, laneOf(b.mode));
        repaint();
        return;
    }
    // The release point is applied once more before storing, so the stored edit matches where the
    // pointer ended.
    applyGesture(tickAt(e.position.x), e.mods.isShiftDown());
    gesture = Gesture::none;
    store(working);
    // Selects what the gesture made. An erase sets result's start to -1, so the selection ends up
    // empty.
    selectRange(result.start, result.end, result.laneBits);
    repaint();
}

void PatternGrid::timerCallback()
{
    stopTimer();
    // Runs kLongPressMs after a touch press on a block, unless the touch moved or ended. The index
    // check keeps the block lookup inside startCopy.
    if (!pendingLongPress || longPressBlock < 0 || longPressBlock >= startCopy.blockCount)
        return;
    pendingLongPress = false;
    gesture = Gesture::none;
    longPressDone = true;
    working = startCopy;
    const auto& b = startCopy.blocks[static_cast<size_t>(longPressBlock)];
    // Like a shift-click: the block is selected alone, or added to the selection held at the
    // press.
    if (savedSelection.empty())
        selectBlockAt(b.start, laneOf(b.mode));
    else
        selectRange(std::min<int>(b.start, savedSelection.start),
                    std::max(b.start + b.length, savedSelection.end),
                    savedSelection.laneBits | (1 << laneOf(b.mode)));
    repaint();
}

void PatternGrid::applyGesture(double t, bool offSteps)
{
    // Every call starts again from startCopy, so drag steps never pile up; only the latest pointer
    // position counts.
    working = startCopy;
    auto moved = [&](double d)
    { return offSteps ? std::round(d) : std::round(d / kTicksPerStep) * kTicksPerStep; };
    switch (gesture)
    {
    case Gesture::draw:
    {
        const int s = stepStart(t);
        // Works in both directions and covers both end steps. With anchor at step 5 and the
        // pointer in step 2, the range is steps 2 to 5, ending at the start of step 6.
        const int start = std::min(s, anchor);
        const int end = std::max(s, anchor) + kTicksPerStep;
        if (drawMode != modeNormal)
        {
            // Each mode keeps its own chosen variant in the tool state.
            const int variant = tools.variants[static_cast<size_t>(drawMode)];
            editWorking([&](Pattern& layer) { return paintInLayer(layer, start, end, drawMode, variant); });
            result = {start, end, 1 << drawLane};
        }
        else
        {
            editWorking([&](Pattern& layer) { return eraseInLayer(layer, start, end, 1 << drawLane); });
            result = {-1, end, 1 << drawLane};
        }
        break;
    }
    case Gesture::move:
    {
        const auto b = startCopy.blocks[static_cast<size_t>(grabbed)];
        // The new start is clamped so the whole block stays within 0..kTicks.
        const int n = std::clamp(static_cast<int>(moved(t - grabOffset)), 0, kTicks - b.length);
        // The block moves whole, keeping every field of its own (chance, speed, curve).
        editWorking([&](Pattern& layer) { return resizeInLayer(layer, grabbed, n, n + b.length); });
        result = {n, n + b.length, 1 << laneOf(b.mode)};
        break;
    }
    case Gesture::moveSelection:
    {
        const auto text = serialisePattern(startCopy);
        // The selection is lifted as text from the pressed-on pattern, and each selected block is
        // erased from a copy. The snippet is then stamped at the new start. If the result does not
        // parse, working stays as startCopy.
        const auto snippet = lift(text, savedSelection.start, savedSelection.end, savedSelection.laneBits);
        const int span = savedSelection.end - savedSelection.start;
        std::string rest = text;
        for (int index : selectedBlocks())
        {
            const auto& b = startCopy.blocks[static_cast<size_t>(index)];
            rest = erase(rest, b.start, b.start + b.length, 1 << laneOf(b.mode));
        }
        // Clamped so the whole span stays inside the pattern.
        const int n = std::clamp(static_cast<int>(moved(t - grabOffset)), 0, kTicks - span);
        if (auto changed = parsePattern(stamp(rest, snippet, n)))
            working = std::move(*changed);
        result = {n, n + span, savedSelection.laneBits};
        break;
    }
    case Gesture::resizeStart:
    {
        const auto& b = startCopy.blocks[static_cast<size_t>(grabbed)];
        const int e = b.start + b.length;
        // The start edge snaps to a step start, or to a whole tick with offSteps, and stays at
        // least one tick before the end.
        const int s = std::min(offSteps ? static_cast<int>(std::round(t)) : stepStart(t), e - 1);
        editWorking([&](Pattern& layer) { return resizeInLayer(layer, grabbed, s, e); });
        result = {s, e, 1 << laneOf(b.mode)};
        break;
    }
    case Gesture::resizeEnd:
    {
        const auto& b = startCopy.blocks[static_cast<size_t>(grabbed)];
        // The end edge snaps to the end of the step under the pointer, or to a whole tick with
        // offSteps, and stays at least one tick after the start.
        const int end =
            std::max(offSteps ? static_cast<int>(std::round(t)) : stepStart(t) + kTicksPerStep, b.start + 1);
        editWorking([&](Pattern& layer) { return resizeInLayer(layer, grabbed, b.start, end); });
        result = {b.start, end, 1 << laneOf(b.mode)};
        break;
    }
    case Gesture::none:
        break;
    }
    repaint();
}

void PatternGrid::store(const Pattern& pattern)
{
    // Stored in canonical form, as every text operation gives it.
    auto canonical = parsePattern(serialisePattern(pattern));
    // If the text round trip does not parse, the pattern is stored as given.
    processor.setSlotPattern(slot, canonical ? *canonical : pattern);
}

} // namespace vantrel
