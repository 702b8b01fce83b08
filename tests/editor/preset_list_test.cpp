// The preset list in the left column: its geometry, scrolling to the current pattern,
// picking by click, and the category following the viewed pattern.
#include "editor_harness.h"

#include "storage/UserLibrary.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

using vantrel::test::EditorHarness;

namespace
{

std::vector<vantrel::PresetList::Item> numbered(int count)
{
    std::vector<vantrel::PresetList::Item> items;
    for (int i = 0; i < count; ++i)
    {
        vantrel::Pattern pattern;
        pattern.freeLength = static_cast<std::uint8_t>(4 + i); // every item a different pattern
        items.push_back({"Item " + juce::String(i), pattern});
    }
    return items;
}

} // namespace

TEST(PresetList, RowsScrollStripAndScrollingToTheCurrentItem)
{
    EditorHarness h;
    vantrel::PresetList list;
    list.setSize(228, 234);
    list.setItems(numbered(30)); // 780 pixels of rows in 234: a scroll bar
    struct Probe
    {
        int x, y, row;
    };
    for (const auto& p : {Probe{10, 0, 0}, Probe{10, 25, 0}, Probe{10, 26, 1}, Probe{219, 30, 1},
                          Probe{220, 30, -1}, Probe{10, 234, -1}, Probe{-1, 10, -1}})
        EXPECT_EQ(list.rowAt(p.x, p.y), p.row) << p.x << "," << p.y;

    list.setCurrent(list.getItems()[20].pattern);
    list.scrollToCurrent();
    EXPECT_EQ(list.getScroll(), 26 * 20 - 26);
    EXPECT_EQ(list.rowAt(10, 30), 20);
    list.setCurrent(list.getItems()[29].pattern);
    list.scrollToCurrent();
    EXPECT_EQ(list.getScroll(), 780 - 234) << "clamped to the end";
    list.setCurrent(list.getItems()[25].pattern);
    list.scrollToCurrent();
    EXPECT_EQ(list.getScroll(), 780 - 234) << "a visible row does not scroll";

    list.setItems(numbered(3));
    EXPECT_EQ(list.getScroll(), 0);
    EXPECT_EQ(list.rowAt(225, 30), 1) << "no scroll bar, no strip";
    EXPECT_EQ(list.rowAt(10, 80), -1) << "below the last row";
}

TEST(PresetList, AClickLoadsThePatternAndTheCategoryFollowsTheViewedPattern)
{
    EditorHarness h;
    auto& e = *h.editor;
    const auto& first = vantrel::factoryRows()[vantrel::factoryPatterns().front().row];
    EXPECT_EQ(e.getCategory(), juce::String(std::string(first.category)));
    EXPECT_EQ(e.getCategoryButton().getButtonText(), e.getCategory());
    auto& list = e.getPresetList();
    ASSERT_GT(list.getNumItems(), 2);

    h.click(list, juce::Point<int>(40, 26 * 2 + 13)); // the third row
    EXPECT_TRUE(h.processor.slotPattern(0) == list.getItems()[2].pattern);
    EXPECT_TRUE(h.processor.canUndo());

    // A pattern of another category, stepped to, switches the list to that category.
    const auto& factory = vantrel::factoryPatterns();
    const auto other =
        std::find_if(factory.begin(), factory.end(),
                     [&](const auto& entry)
                     {
                         const auto category = vantrel::factoryRows()[entry.row].category;
                         return !category.empty() && juce::String(std::string(category)) != e.getCategory();
                     });
    ASSERT_NE(other, factory.end());
    h.processor.setSlotPattern(0, other->pattern);
    e.showSlot(0);
    e.followCategory(other->pattern);
    EXPECT_EQ(e.getCategory(), juce::String(std::string(vantrel::factoryRows()[other->row].category)));

    // Saved patterns list under "My patterns"; with none the list shows its empty text.
    e.setCategory("My patterns");
    EXPECT_EQ(list.getNumItems(), 0);
    vantrel::UserLibrary library;
    ASSERT_TRUE(library.save(vantrel::UserLibrary::List::patterns, "Mine", "1bar|0+2:repeat:1/32"));
    e.setCategory("My patterns");
    ASSERT_EQ(list.getNumItems(), 1);
    EXPECT_EQ(list.getItems()[0].name, "Mine");
}
