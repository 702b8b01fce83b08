// The editor's 33 ms poll, ticked directly: following the slot the processor shows,
// the playhead and its staleness, undo and redo enablement, and no allocation in
// the usual tick.
#include "editor_harness.h"

#include "support/allocation_counter.h"
#include "ui/model/PatternText.h"

using vantrel::test::EditorHarness;

// One block and one tick make the editor view slot 0 before the host changes anything.
TEST(EditorTimer, FollowsPatternAutomationWithinOneTick)
{
    EditorHarness h;
    h.playBlock();
    h.editor->timerCallback();
    ASSERT_EQ(h.editor->getViewedSlot(), 0);

    h.host.setParameter("pattern", 7.0f); // the host automates pattern 7
    h.playBlock();
    // Pattern 7 is slot 6: pattern numbers start at 1 and slots at 0.
    ASSERT_EQ(h.processor.getShownSlot(), 6);
    // A single tick must move the viewed slot, the grid, the time line and the slot buttons
    // together.
    h.editor->timerCallback();
    EXPECT_EQ(h.editor->getViewedSlot(), 6);
    EXPECT_EQ(h.editor->getGrid().getSlot(), 6);
    EXPECT_EQ(h.editor->getTimeLine().getSlot(), 6);
    for (int i = 0; i < vantrel::kSlots; ++i)
        EXPECT_EQ(h.editor->getSlotButton(i).getToggleState(), i == 6) << i;
}

TEST(EditorTimer, PlayheadShowsWhilePlayingAndDropsAfterSevenUnchangedTicks)
{
    EditorHarness h;
    auto& grid = h.editor->getGrid();
    auto& line = h.editor->getTimeLine();
    h.playBlock();
    h.editor->timerCallback();
    ASSERT_TRUE(grid.isPlayheadShown());
    EXPECT_TRUE(line.isPlayheadShown());
    // The expected position is read from the same published value the timer reads for slot 0.
    const double position = h.processor.enginePublished(0).position.load();
    EXPECT_EQ(grid.getPlayheadPosition(), position);
    EXPECT_GT(position, 0.0);

    h.playBlock();
    h.editor->timerCallback();
    EXPECT_GT(grid.getPlayheadPosition(), position) << "the playhead moves on with the blocks";

    // The host stops calling: the last position stays valid but grows stale.
    for (int tick = 1; tick <= 6; ++tick)
    {
        // Six ticks without a new block keep the playhead shown; the seventh tick hides it on both
        // views.
        h.editor->timerCallback();
        EXPECT_TRUE(grid.isPlayheadShown()) << "tick " << tick;
    }
    h.editor->timerCallback();
    EXPECT_FALSE(grid.isPlayheadShown());
    EXPECT_FALSE(line.isPlayheadShown());

    // Blocks rendered while another slot is viewed show no playhead.
    h.editor->showSlot(3);
    h.playBlock();
    // The slot is selected only after the block has rendered, so the published position still
    // belongs to slot 0 while slot 3 is viewed.
    h.processor.selectSlot(3);
    h.editor->timerCallback();
    EXPECT_FALSE(grid.isPlayheadShown()) << "slot 1 was rendered, slot 4 is viewed";
}

TEST(EditorTimer, UndoAndRedoFollowTheHistory)
{
    EditorHarness h;
    h.editor->timerCallback();
    EXPECT_FALSE(h.editor->getUndoButton().isEnabled());
    EXPECT_FALSE(h.editor->getRedoButton().isEnabled());

    h.processor.setSlotPattern(2, *vantrel::parsePattern("1bar|0+4:repeat:1/16"));
    h.editor->timerCallback();
    EXPECT_TRUE(h.editor->getUndoButton().isEnabled());
    EXPECT_FALSE(h.editor->getRedoButton().isEnabled());

    h.processor.undo();
    h.editor->timerCallback();
    EXPECT_FALSE(h.editor->getUndoButton().isEnabled());
    EXPECT_TRUE(h.editor->getRedoButton().isEnabled());
}

TEST(EditorTimer, AUsualTickAllocatesNothing)
{
    EditorHarness h;
    // The first block and tick run before the counter exists, so allocations made during setup are
    // not counted.
    h.playBlock();
    h.editor->timerCallback();
    for (bool playing : {true, false})
    {
        h.playBlock(playing);
        // A new counter for each state counts only what the ten ticks allocate, first while
        // playing and then while stopped.
        vantrel::test::AllocationCounter counter;
        for (int tick = 0; tick < 10; ++tick)
            h.editor->timerCallback();
        EXPECT_EQ(counter.count(), 0) << (playing ? "playing" : "stopped");
    }
}
