// The grid's gestures, driven with mouse events on the real component at the
// editor's layout size (740 x 232): each case is a pattern, a tool, a press, drags
// and a release, and the pattern, selection and undo steps it leaves.
#include "editor_harness.h"
#include "grid_events.h"

#include "support/allocation_counter.h"
#include "ui/model/Catalog.h"
#include "ui/model/PatternText.h"

using vantrel::test::EditorHarness;
using Selection = vantrel::PatternGrid::Selection;

namespace
{

using vantrel::test::gesture;
using vantrel::test::kFilter;
using vantrel::test::kLower;
using vantrel::test::kStep;
using vantrel::test::kUpper;
using vantrel::test::stepX;
using vantrel::test::xOf;

/** How many undo steps take slot 1 back to `before` (undoing them); -1 when none does. */
int undoStepsBackTo(vantrel::ZavidezEdereveva& processor, const vantrel::Pattern& before)
{
    // Checks before each undo, so 0 means slot 1 already equals `before` and no undo is spent.
    // Undoing changes the processor's history, so a caller reads the pattern before calling this.
    for (int steps = 0;; ++steps)
    {
        if (processor.slotPattern(0) == before)
            return steps;
        if (!processor.undo())
            return -1;
    }
}

// One row of the gesture table. Ticks are 12 to a step, so "2+4" covers ticks 24 to 72. In these
// rows the selection's lane bits are 1 for the time band, 2 for volume and 4 for filter, so {12,
// 96, 3} spans time and volume.
struct Case
{
    const char* name;
    const char* before;
    const char* tool;   // mode id picked in the tools row
    const char* select; // "start:end:lanes" selected before the gesture, or ""
    // Grid coordinates of the press, then of each drag; the release lands on the last point.
    std::vector<juce::Point<float>> points;
    juce::ModifierKeys held;
    bool right;
    const char* after;
    Selection selection;
    // Undo steps expected back to `before`: 1 for a committed gesture, 0 when the pattern is left
    // as it was.
    int undo;
};

} // namespace

// Each row builds a fresh harness, so the undo history and the tool row start the same for every
// row.
TEST(GridGestures, EachGestureLeavesItsPatternSelectionAndOneUndoStep)
{
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    // Worked move: a 3-step block (ticks 0 to 36) pressed at tick 18 and dragged to x 700 (about
    // tick 181.6) would end past tick 192. It stops with its start at 192 - 36 = 156, which is
    // "13+3". With shift held, the drag to tick 169 moves it by 151 ticks, which is off the step
    // grid and is written "151t".
    const Case cases[]{
        {"draw from step 5 back to step 2",
         "1bar|",
         "repeat",
         "",
         {{stepX(5), kUpper}, {stepX(3), kUpper}, {stepX(2), kUpper}},
         {},
         false,
         "1bar|2+4:repeat:1/16",
         {24, 72, 1},
         1},
        {"speed tool in the lower band draws volume",
         "1bar|",
         "half",
         "",
         {{stepX(3), kLower}},
         {},
         false,
         "1bar|3+1:mute:duck",
         {36, 48, 2},
         1},
        {"erase in the lower band clears volume only",
         "1bar|0+8:repeat:1/16,0+8:mute:silent",
         "normal",
         "",
         {{stepX(2), kLower}, {stepX(5), kLower}},
         {},
         false,
         "1bar|0+8:repeat:1/16,0+2:mute:silent,6+2:mute:silent",
         {},
         1},
        {"erase in the upper band clears time only",
         "1bar|0+8:repeat:1/16,0+8:mute:silent",
         "normal",
         "",
         {{stepX(0), kUpper}, {stepX(3), kUpper}},
         {},
         false,
         "1bar|0+8:mute:silent,4+4:repeat:1/16",
         {},
         1},
        {"move stops at 156",
         "1bar|0+3:repeat:1/16",
         "repeat",
         "",
         {{xOf(18), kUpper}, {700.0f, kUpper}},
         {},
         false,
         "1bar|13+3:repeat:1/16",
         {156, 192, 1},
         1},
        {"move with shift stops on a tick",
         "1bar|0+3:repeat:1/16",
         "repeat",
         "",
         {{xOf(18), kUpper}, {xOf(169), kUpper}},
         shift,
         false,
         "1bar|151t+3:repeat:1/16",
         {151, 187, 1},
         1},
        {"resize the end edge",
         "1bar|0+2:repeat:1/16",
         "repeat",
         "",
         {{xOf(23), kUpper}, {stepX(5), kUpper}},
         {},
         false,
         "1bar|0+6:repeat:1/16",
         {0, 72, 1},
         1},
        {"resize the start edge",
         "1bar|4+4:repeat:1/16",
         "repeat",
         "",
         {{xOf(49), kUpper}, {stepX(1), kUpper}},
         {},
         false,
         "1bar|1+7:repeat:1/16",
         {12, 96, 1},
         1},
        {"shift-click selects a run across lanes",
         "1bar|1+2:repeat:1/16,6+2:mute:duck",
         "repeat",
         "12:36:1",
         {{stepX(6), kLower}},
         shift,
         false,
         "1bar|1+2:repeat:1/16,6+2:mute:duck",
         {12, 96, 3},
         0},
        {"a click on one of several selected selects it alone",
         "1bar|0+2:repeat:1/16,4+2:reverse:normal",
         "repeat",
         "0:72:1",
         {{stepX(4) + 10, kUpper}},
         {},
         false,
         "1bar|0+2:repeat:1/16,4+2:reverse:normal",
         {48, 72, 1},
         0},
        {"a drag moves all selected",
         "1bar|0+2:repeat:1/16,4+2:reverse:normal",
         "repeat",
         "0:72:1",
         {{stepX(4) + 10, kUpper}, {stepX(6) + 10, kUpper}},
         {},
         false,
         "1bar|2+2:repeat:1/16,6+2:reverse:normal",
         {24, 96, 1},
         1},
        {"right-click on ground does nothing",
         "1bar|0+2:repeat:1/16",
         "repeat",
         "",
         {{stepX(9), kUpper}},
         {},
         true,
         "1bar|0+2:repeat:1/16",
         {},
         0},
        {"right-click on a block deletes it only",
         "1bar|0+2:repeat:1/16,0+2:mute:duck",
         "repeat",
         "",
         {{stepX(1), kUpper}},
         {},
         true,
         "1bar|0+2:mute:duck",
         {},
         1},
        {"a drag back to the start commits nothing",
         "1bar|2+2:repeat:1/16",
         "repeat",
         "",
         {{stepX(3), kUpper}, {stepX(8), kUpper}, {stepX(3), kUpper}},
         {},
         false,
         "1bar|2+2:repeat:1/16",
         {24, 48, 1},
         0},
        {"the filter tool draws in the filter band",
         "1bar|",
         "filter",
         "",
         {{stepX(2), kFilter}, {stepX(5), kFilter}},
         {},
         false,
         "1bar|2+4:filter:lpdown",
         {24, 72, 4},
         1},
        {"any tool draws a filter block in the filter band",
         "1bar|",
         "repeat",
         "",
         {{stepX(0), kFilter}},
         {},
         false,
         "1bar|0+1:filter:lpdown",
         {0, 12, 4},
         1},
        {"a filter block under a time block moves alone",
         "1bar|0+4:half:tape,0+4:filter:lp",
         "repeat",
         "",
         {{stepX(1), kFilter}, {stepX(5), kFilter}},
         {},
         false,
         "1bar|0+4:half:tape,4+4:filter:lp",
         {48, 96, 4},
         1},
        {"resize a filter block's end",
         "1bar|0+2:filter:lp",
         "repeat",
         "",
         {{xOf(23), kFilter}, {stepX(5), kFilter}},
         {},
         false,
         "1bar|0+6:filter:lp",
         {0, 72, 4},
         1},
        {"erase in the filter band clears filter only",
         "1bar|0+8:half:tape,0+8:mute:duck,0+8:filter:lp",
         "normal",
         "",
         {{stepX(2), kFilter}, {stepX(5), kFilter}},
         {},
         false,
         "1bar|0+8:half:tape,0+8:mute:duck,0+2:filter:lp,6+2:filter:lp",
         {},
         1},
        {"right-click on a filter block deletes it only",
         "1bar|0+2:repeat:1/16,0+2:filter:lp",
         "repeat",
         "",
         {{stepX(1), kFilter}},
         {},
         true,
         "1bar|0+2:repeat:1/16",
         {},
         1},
        {"shift-click on a filter block selects a run across lanes",
         "1bar|1+2:repeat:1/16,6+2:filter:lp",
         "repeat",
         "12:36:1",
         {{stepX(6), kFilter}},
         shift,
         false,
         "1bar|1+2:repeat:1/16,6+2:filter:lp",
         {12, 96, 5},
         0},
        {"a press in the label strip does nothing",
         "1bar|",
         "repeat",
         "",
         {{stepX(3), 10.0f}, {stepX(6), 10.0f}},
         {},
         false,
         "1bar|",
         {},
         0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorHarness h;
        h.processor.setSlotPattern(0, *vantrel::parsePattern(c.before));
        h.editor->showSlot(0);
        // The Volume tool's variant is set to "duck" before the Speed tool is picked. The "speed
        // tool in the lower band" row expects the volume block it draws to be "mute:duck".
        if (std::string_view(c.tool) == "half")
        {
            h.editor->getToolRow().pickTool(vantrel::modeMute);
            h.editor->getToolRow().pickVariant(1); // the Volume tool's variant is now "duck"
        }
        h.editor->getToolRow().pickTool(vantrel::catalog::modeIndex(c.tool));
        auto& grid = h.editor->getGrid();
        // Every x and y in the table assumes this position and size; a layout change shows up here
        // first, not as wrong patterns.
        ASSERT_EQ(grid.getBounds(), juce::Rectangle<int>(280, 110, 740, 232));
        // An empty `select` means no selection before the gesture.
        if (*c.select != 0)
        {
            const auto parts = juce::StringArray::fromTokens(c.select, ":", "");
            // The text's three fields are the start tick, the end tick and the lane bits, in that
            // order.
            grid.selectRange(parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue());
        }

        gesture(grid, c.points, c.held, c.right);

        // The processor's stored pattern, not the grid's drawing, is what the release must have
        // changed.
        EXPECT_EQ(vantrel::serialisePattern(h.processor.slotPattern(0)), c.after);
        if (c.selection.empty())
            EXPECT_TRUE(grid.getSelection().empty()) << grid.getSelection().start;
        else
            EXPECT_EQ(grid.getSelection(), c.selection)
                << grid.getSelection().start << ":" << grid.getSelection().end << ":"
                << grid.getSelection().laneBits;
        // Runs last because it undoes the row's commits.
        EXPECT_EQ(undoStepsBackTo(h.processor, *vantrel::parsePattern(c.before)), c.undo)
            << "one undo step per commit, and undo restores the pattern exactly";
    }
}

// Bands and the edge zones that decide whether a press moves or resizes a block.
TEST(GridGestures, HitTestFindsEdgeZonesAndLeavesTheGapsEmpty)
{
    EditorHarness h;
    auto& grid = h.editor->getGrid();
    // Time on top, then volume, then filter, 6 pixels apart; the gaps split in their middles.
    EXPECT_EQ(grid.band(vantrel::laneTime), juce::Rectangle<float>(0, 20, 740, 106));
    EXPECT_EQ(grid.band(vantrel::laneVolume), juce::Rectangle<float>(0, 132, 740, 48));
    EXPECT_EQ(grid.band(vantrel::laneFilter), juce::Rectangle<float>(0, 186, 740, 46));
    // The 6-pixel gaps split at their middles: 129 between time (ends at 126) and volume (starts
    // at 132), and 183 between volume (ends at 180) and filter (starts at 186).
    for (const auto& [y, lane] : {std::pair{128.9f, 0}, std::pair{129.0f, 1}, std::pair{182.9f, 1},
                                  std::pair{183.0f, 2}, std::pair{231.0f, 2}})
        EXPECT_EQ(grid.laneAt(y), lane) << y;

    struct Probe
    {
        const char* pattern;
        float x, y;
        // In these probes kind 0 with block -1 is empty ground, 1 is a block's body, 2 its start
        // edge and 3 its end edge. The block is an index into the parsed pattern.
        int kind, block;
    };
    const char* blocks = "1bar|2+1:repeat:1/16,96t+1t:reverse:normal,2+1:mute:duck";
    // The factory's "Muffled half time": a Speed block and a Filter block over the same steps.
    const char* muffled = "1bar|0+16:half:tape,0+16:filter:lp";
    const float left = xOf(24);
    // One tick is 46.25 / 12, about 3.85 pixels. A third of that is about 1.28, so 0.5 px in falls
    // on the start edge and 1.95 px in falls on the body.
    const float tiny = xOf(96); // a 1-tick block, about 3.9 pixels wide: zones of a third
    // On a step-wide block, 6.5 pixels from an end is still that edge and 7.5 pixels is the body.
    // Presses in the gaps (y 127, 130, 181, 185) and in the label strip (y 15) hit nothing. In the
    // muffled pattern the volume band is empty.
    const Probe probes[]{
        {blocks, left + 6.5f, kUpper, 2, 0},         {blocks, left + 7.5f, kUpper, 1, 0},
        {blocks, left + kStep - 6.5f, kUpper, 3, 0}, {blocks, left + 20, kLower, 1, 1},
        {blocks, left + 20, 127.0f, 0, -1},          {blocks, left + 20, 130.0f, 0, -1},
        {blocks, left + 20, 181.0f, 0, -1},          {blocks, left + 20, 185.0f, 0, -1},
        {blocks, left + 20, 15.0f, 0, -1},           {blocks, tiny + 1.95f, kUpper, 1, 2},
        {blocks, tiny + 0.5f, kUpper, 2, 2},         {muffled, stepX(8), kUpper, 1, 0},
        {muffled, stepX(8), kFilter, 1, 1},          {muffled, xOf(191), kFilter, 3, 1},
        {muffled, stepX(8), kLower, 0, -1},
    };
    for (const auto& p : probes)
    {
        const auto hit = grid.hitTest(*vantrel::parsePattern(p.pattern), p.x, p.y);
        EXPECT_EQ(hit.kind, p.kind) << p.pattern << " " << p.x << "," << p.y;
        EXPECT_EQ(hit.block, p.block) << p.pattern << " " << p.x << "," << p.y;
    }
}

// The grid edits a working copy during the drag and sends it to the processor only on release.
TEST(GridGestures, ADragShowsTheWorkingCopyLiveAndStoresOnlyOnRelease)
{
    EditorHarness h;
    auto& grid = h.editor->getGrid();
    const auto before = h.processor.slotPattern(0);
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto event = [&](float x, bool dragged)
    {
        return juce::MouseEvent(source, {x, kUpper}, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &grid, &grid, juce::Time(5000), {stepX(14), kUpper},
                                juce::Time(4000), 1, dragged);
    };
    // Per the gesture table, the Normal tool erases.
    h.editor->getToolRow().pickTool(vantrel::modeNormal);
    grid.mouseDown(event(stepX(14), false));
    grid.mouseDrag(event(stepX(15), true));
    EXPECT_TRUE(h.processor.slotPattern(0) == before) << "nothing reaches the processor during the drag";
    EXPECT_FALSE(grid.shownPattern() == before) << "the grid draws the working copy";
    grid.mouseUp(event(stepX(15), true));
    EXPECT_FALSE(h.processor.slotPattern(0) == before);
    EXPECT_EQ(undoStepsBackTo(h.processor, before), 1);
}

// The first drag event is made outside the counter, so whatever a gesture sets up on its first
// drag is allowed to allocate. Only the later drags, which repeat the same work, must not.
TEST(GridGestures, DragEventsOfDrawMoveAndResizeAllocateNothing)
{
    EditorHarness h;
    h.processor.setSlotPattern(
        0, *vantrel::parsePattern("1bar|0+2:repeat:1/16,6+2:reverse:normal,0+4:mute:duck"));
    h.editor->showSlot(0);
    auto& grid = h.editor->getGrid();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    struct Drag
    {
        const char* name;
        float x0, y;
    };
    // The start points are empty time ground at step 10, the body of the reverse block (steps 6 to
    // 7), that block's end edge just before tick 96, and empty volume ground at step 12, past the
    // 4-step mute block.
    for (const auto& d : {Drag{"draw", stepX(10), kUpper}, Drag{"move", stepX(6) + 20, kUpper},
                          Drag{"resize end", xOf(95), kUpper}, Drag{"volume draw", stepX(12), kLower}})
    {
        auto event = [&](float x, bool dragged)
        {
            return juce::MouseEvent(source, {x, d.y}, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f,
                                    0.0f, 0.0f, 0.0f, &grid, &grid, juce::Time(5000), {d.x0, d.y},
                                    juce::Time(4000), 1, dragged);
        };
        grid.mouseDown(event(d.x0, false));
        grid.mouseDrag(event(d.x0 + 30, true));
        long allocations = 0;
        {
            vantrel::test::AllocationCounter counter;
            for (int i = 1; i <= 5; ++i)
                grid.mouseDrag(event(d.x0 + 30 + 20 * static_cast<float>(i), true));
            // Read inside the scope, before the release, which commits and may allocate.
            allocations = counter.count();
        }
        EXPECT_EQ(allocations, 0) << d.name;
        grid.mouseUp(event(d.x0 + 130, true));
    }
}
