// The left column's list of one category's patterns (factory or the user's own),
// marking the one in the viewed slot and reporting picks and right-clicks to its
// owner. Message thread only.
#pragma once

#include "ui/model/Pattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace vantrel
{

class PresetList : public juce::Component
{
public:
    static constexpr int kRowHeight = 26;

    struct Item
    {
        juce::String name;
        Pattern pattern;
    };

    PresetList();

    /** Replaces the items; the list scrolls back to the top. */
    void setItems(std::vector<Item> newItems);
    const std::vector<Item>& getItems() const noexcept { return items; }
    int getNumItems() const noexcept { return static_cast<int>(items.size()); }

    /** Marks the pattern in the viewed slot; repaints only when it changed. */
    void setCurrent(const Pattern& pattern);
    /** Scrolls the current item into view when it is not wholly visible. */
    void scrollToCurrent();
    /** The row under a point; -1 in the scroll bar strip, outside the list or below the last row. */
    int rowAt(int x, int y) const;

    int getScroll() const noexcept { return scroll; }
    void setEmptyText(const juce::String& text);

    std::function<void(const Item&)> onPick;
    std::function<void(const Item&)> onMenu;

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

private:
    int contentHeight() const noexcept { return kRowHeight * getNumItems(); }
    bool hasScrollBar() const noexcept { return contentHeight() > getHeight(); }
    int maxScroll() const noexcept { return std::max(0, contentHeight() - getHeight()); }
    int thumbHeight() const noexcept;
    int thumbY() const noexcept;
    void setScroll(int value);
    bool isCurrent(const Item& item) const;

    std::vector<Item> items;
    std::optional<Pattern> current;
    int scroll = 0;
    int hover = -1;
    int thumbDragStart = -1;
    int touchRow = -1;
    int touchStart = -1;
    bool touchScrolling = false;
    juce::String emptyText;
};

} // namespace vantrel
