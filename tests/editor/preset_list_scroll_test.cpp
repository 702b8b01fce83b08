// Scrolling the preset list: the wheel and dragging the scroll thumb, with the mouse
// events JUCE builds for the main mouse source delivered to the list.
//
// A touch press (which picks on release unless it moved 9 pixels) needs a touch input
// source, and JUCE's Linux back end never makes one (its SourceList::canUseTouch answers
// false), so that rule cannot be driven on this platform.
#include "editor_harness.h"

using vantrel::test::EditorHarness;

namespace
{

/** Thirty rows (780 pixels) in a list 234 high: the thumb is 70 high and travels 164. */
struct ScrollingList
{
    EditorHarness h; // the message manager and an empty user library
    vantrel::PresetList list;
    std::vector<int> picks;
    juce::int64 time = 1000;
    juce::Point<float> pressedAt;

    ScrollingList()
    {
        std::vector<vantrel::PresetList::Item> items;
        for (int i = 0; i < 30; ++i)
        {
            vantrel::Pattern pattern;
            pattern.freeLength = static_cast<std::uint8_t>(4 + i); // every item a different pattern
            items.push_back({"Item " + juce::String(i), pattern});
        }
        list.setItems(std::move(items));
        list.setBounds(0, 0, 228, 234);
        list.onPick = [this](const vantrel::PresetList::Item& item)
        { picks.push_back(item.name.getTrailingIntValue()); };
    }

    juce::MouseEvent event(int x, int y, juce::ModifierKeys mods)
    {
        const juce::Point<float> at{static_cast<float>(x), static_cast<float>(y)};
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &list, &list, juce::Time(time += 20), pressedAt, juce::Time(1000),
                                1, at != pressedAt);
    }

    void down(int x, int y)
    {
        pressedAt = {static_cast<float>(x), static_cast<float>(y)};
        list.mouseDown(event(x, y, juce::ModifierKeys::leftButtonModifier));
    }
    void drag(int x, int y) { list.mouseDrag(event(x, y, juce::ModifierKeys::leftButtonModifier)); }
    void up(int x, int y) { list.mouseUp(event(x, y, juce::ModifierKeys())); }

    void wheel(float deltaY)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        pressedAt = {40.0f, 100.0f};
        list.mouseWheelMove(event(40, 100, {}), details);
    }
};

} // namespace

TEST(PresetListScroll, TheWheelScrollsSixRowsPerUnitWithinTheContent)
{
    ScrollingList s;
    s.wheel(-0.25f); // a quarter unit down: 0.25 x 26 x 6 = 39 pixels
    EXPECT_EQ(s.list.getScroll(), 39);
    s.wheel(-0.1f);
    EXPECT_EQ(s.list.getScroll(), 55); // 15.6 rounds to 16
    s.wheel(1.0f);
    EXPECT_EQ(s.list.getScroll(), 0) << "clamped at the top";
    s.wheel(-10.0f);
    EXPECT_EQ(s.list.getScroll(), 780 - 234) << "clamped at the end";
    EXPECT_TRUE(s.picks.empty());
}

TEST(PresetListScroll, TheThumbDragsInProportionAndAPressBesideItJumps)
{
    ScrollingList s;
    // On the thumb (0..70): no jump; 40 pixels of drag move 40 x 546 / 164 = 133.2.
    s.down(224, 10);
    EXPECT_EQ(s.list.getScroll(), 0);
    s.drag(224, 50);
    EXPECT_EQ(s.list.getScroll(), 133);
    s.drag(150, 600); // off the list, still dragging
    EXPECT_EQ(s.list.getScroll(), 546);
    s.up(150, 600);

    // Beside the thumb (now at 164..234) the thumb centres on the pointer:
    // (100 - 35) x 546 / 164 = 216.4; dragging on from there is relative to that.
    s.down(224, 100);
    EXPECT_EQ(s.list.getScroll(), 216);
    s.drag(224, 90);
    EXPECT_EQ(s.list.getScroll(), 216 - 33);
    s.up(224, 90);
    EXPECT_TRUE(s.picks.empty()) << "the strip picks nothing";

    // A mouse press on a row picks at once and a drag from it does not scroll.
    s.down(40, 13);
    EXPECT_EQ(s.picks, std::vector<int>{7}); // (13 + 183) / 26
    s.drag(40, 100);
    s.up(40, 100);
    EXPECT_EQ(s.picks, std::vector<int>{7});
    EXPECT_EQ(s.list.getScroll(), 183);
}
