/*
 * Shows a scrolling list of named patterns in fixed 26-pixel rows, highlighting each item whose
 * pattern equals the current one and the row under the pointer. The scroll offset, hover row,
 * thumb-drag start and touch fields are shared by the mouse handlers and paint. mouseDown decides
 * whether a press grabs the scroll bar, starts a possible touch scroll, opens the menu or picks,
 * and mouseDrag and mouseUp go on from what it recorded. A pick marks the item current before
 * onPick runs, and setScroll clamps to 0..maxScroll and repaints only on a change.
 */
#include "editor/native/PresetList.h"

#include "editor/native/ZovuvozTheme.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{

PresetList::PresetList() = default;

void PresetList::setItems(std::vector<Item> newItems)
{
    items = std::move(newItems);
    // The old offset may exceed maxScroll for a shorter list, and the old hover index may point
    // past the new end, so both are reset.
    scroll = 0;
    hover = -1;
    repaint();
}

void PresetList::setCurrent(const Pattern& pattern)
{
    // An equal pattern changes nothing on screen, so the repaint is skipped.
    if (current && *current == pattern)
        return;
    current = pattern;
    repaint();
}

bool PresetList::isCurrent(const Item& item) const
{
    // An empty optional matches no item, and every item whose pattern equals the current one is
    // marked.
    return current && item.pattern == *current;
}

void PresetList::setEmptyText(const juce::String& text)
{
    emptyText = text;
    repaint();
}

void PresetList::scrollToCurrent()
{
    for (int i = 0; i < getNumItems(); ++i)
        if (isCurrent(items[static_cast<size_t>(i)]))
        {
            const int top = kRowHeight * i;
            // Example: row 5 has top 130; with scroll 100 and height 80, 130 >= 100 and 156 <=
            // 180, so the list does not move.
            if (top >= scroll && top + kRowHeight <= scroll + getHeight())
                return;
            // Puts the row one row below the top so the item above it stays in sight; setScroll
            // clamps, so row 0 gives -26, which becomes 0, and a row near the end stops at
            // maxScroll.
            setScroll(top - kRowHeight);
            return;
        }
}

int PresetList::rowAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight())
        return -1;
    // The rightmost 8 pixels, or the whole width when narrower, belong to the scroll bar only
    // while it is shown.
    if (hasScrollBar() && x >= getWidth() - std::min(8, getWidth()))
        return -1;
    // Turns a view y into a content row: y 10 with scroll 40 gives 50 / 26 = row 1.
    const int row = (y + scroll) / kRowHeight;
    return row < getNumItems() ? row : -1;
}

int PresetList::thumbHeight() const noexcept
{
    // The floor of 1 keeps an empty list from dividing by zero.
    const int content = std::max(contentHeight(), 1);
    // The thumb is the visible share of the track, at least 24 pixels: height 200 over content 800
    // gives 200 * 200 / 800 = 50.
    return std::max(24, juce::roundToInt(static_cast<double>(getHeight()) * getHeight() / content));
}

int PresetList::thumbY() const noexcept
{
    const int range = contentHeight() - getHeight();
    // Maps scroll 0..range onto 0..(height - thumb): scroll 300 of range 600, height 200 and thumb
    // 50 give 75.
    return range > 0 ? juce::roundToInt(static_cast<double>(scroll) * (getHeight() - thumbHeight()) / range)
                     : 0;
}

void PresetList::setScroll(int value)
{
    const int clamped = std::clamp(value, 0, maxScroll());
    if (clamped == scroll)
        return;
    scroll = clamped;
    repaint();
}

void PresetList::resized()
{
    // A taller view lowers maxScroll, so the offset is pulled back and no blank space is left
    // below the last row.
    scroll = std::clamp(scroll, 0, maxScroll());
}

// Mouse ------------------------------------------------------------------------------

void PresetList::mouseDown(const juce::MouseEvent& e)
{
    // Clears what the last gesture left, so mouseDrag and mouseUp act only on what this press
    // starts.
    thumbDragStart = -1;
    touchRow = -1;
    touchStart = -1;
    touchScrolling = false;
    const int x = e.getPosition().x;
    const int y = e.getPosition().y;
    if (hasScrollBar() && x >= getWidth() - std::min(8, getWidth()))
    {
        // A press off the thumb jumps so the thumb centres on the pointer. Example: height 200,
        // content 800, thumb 50 give perPixel 600 / 150 = 4, and y 100 gives (100 - 25) * 4 = 300.
        if (y < thumbY() || y >= thumbY() + thumbHeight())
        {
            const double perPixel =
                static_cast<double>(contentHeight() - getHeight()) / std::max(getHeight() - thumbHeight(), 1);
            scroll = std::clamp(juce::roundToInt((y - thumbHeight() / 2.0) * perPixel), 0, maxScroll());
        }
        // Set both after a jump and for a press on the thumb, so a drag goes on from here; while
        // it is non-negative, paint brightens the thumb.
        thumbDragStart = scroll;
        repaint();
        return;
    }
    const int row = rowAt(x, y);
    if (row < 0)
        return;
    const auto& item = items[static_cast<size_t>(row)];
    // A touch press waits until mouseUp to pick, so a drag can scroll instead.
    if (e.source.isTouch())
    {
        touchRow = row;
        touchStart = scroll;
    }
    else if (e.mods.isRightButtonDown())
    {
        if (onMenu)
            onMenu(item);
    }
    else
    {
        setCurrent(item.pattern);
        if (onPick)
            onPick(item);
    }
}

void PresetList::mouseDrag(const juce::MouseEvent& e)
{
    if (thumbDragStart >= 0)
    {
        const double perPixel =
            static_cast<double>(contentHeight() - getHeight()) / std::max(getHeight() - thumbHeight(), 1);
        // The drag distance in track pixels is scaled to content pixels from where the scroll
        // stood at the press.
        setScroll(thumbDragStart + juce::roundToInt(e.getDistanceFromDragStartY() * perPixel));
        return;
    }
    if (touchRow < 0)
        return;
    // A touch drag under 9 pixels still counts as a tap; once past that, touchScrolling stays set
    // until mouseUp, so smaller distances keep scrolling.
    if (!touchScrolling && std::abs(e.getDistanceFromDragStartY()) < 9)
        return;
    touchScrolling = true;
    // The content follows the finger: dragging down 30 pixels lowers scroll by 30.
    setScroll(touchStart - e.getDistanceFromDragStartY());
}

void PresetList::mouseUp(const juce::MouseEvent&)
{
    if (thumbDragStart >= 0)
    {
        thumbDragStart = -1;
        repaint();
    }
    // The bound check covers items replaced during the gesture; the copy below stays valid even if
    // onPick replaces them.
    if (touchRow >= 0 && !touchScrolling && touchRow < getNumItems())
    {
        const auto item = items[static_cast<size_t>(touchRow)];
        setCurrent(item.pattern);
        if (onPick)
            onPick(item);
    }
    touchRow = -1;
    touchScrolling = false;
}

void PresetList::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel delta of 1.0 moves six rows (156 pixels), and a positive delta scrolls toward the
    // top.
    setScroll(scroll - juce::roundToInt(wheel.deltaY * kRowHeight * 6));
    // The content moved under a still pointer, so the hovered row is worked out again.
    hover = rowAt(e.getPosition().x, e.getPosition().y);
}

void PresetList::mouseMove(const juce::MouseEvent& e)
{
    const int row = rowAt(e.getPosition().x, e.getPosition().y);
    if (row != hover)
    {
        hover = row;
        repaint();
    }
}

void PresetList::mouseExit(const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

// Painting ---------------------------------------------------------------------------

void PresetList::paint(juce::Graphics& g)
{
    using namespace ZovuvozTheme;
    const auto& p = palette();
    if (items.empty())
    {
        g.setColour(p.muted);
        g.setFont(font(12.5f, false));
        g.drawFittedText(emptyText, 10, 8, std::max(0, getWidth() - 20), std::max(0, getHeight() - 16),
                         juce::Justification::topLeft, 4, 0.9f);
        return;
    }
    // With a scroll bar, rows stop 10 pixels short of the right edge to leave room for the thumb
    // strip.
    const int rowWidth = hasScrollBar() ? std::max(0, getWidth() - 10) : getWidth();
    // Drawing starts at the first row that is at least partly visible and stops at the first row
    // whose top falls below the view.
    const int first = scroll / kRowHeight;
    for (int i = first; i < getNumItems(); ++i)
    {
        const int y = kRowHeight * i - scroll;
        if (y >= getHeight())
            break;
        const auto& item = items[static_cast<size_t>(i)];
        const auto box = juce::Rectangle<int>(0, y + 1, rowWidth, 24).toFloat();
        const bool isCurrentRow = isCurrent(item);
        if (isCurrentRow)
        {
            // The current row gets a translucent accent fill and a 3-pixel accent bar at its left.
            g.setColour(p.accent.withAlpha(static_cast<juce::uint8>(0x29)));
            g.fillRoundedRectangle(box, 6.0f);
            g.setColour(p.accent);
            g.fillRoundedRectangle(0.0f, static_cast<float>(y + 6), 3.0f, 14.0f, 1.5f);
        }
        else if (i == hover)
        {
            g.setColour(p.raised);
            g.fillRoundedRectangle(box, 6.0f);
        }
        // Rows that are not current dim their text to 84% unless hovered.
        g.setColour(isCurrentRow ? p.accent : p.fg.withAlpha(i == hover ? 1.0f : 0.84f));
        g.setFont(font(13.5f, isCurrentRow));
        g.drawFittedText(item.name, 12, y + 1, std::max(0, rowWidth - 24), 24,
                         juce::Justification::centredLeft, 1, 0.85f);
    }
    if (hasScrollBar())
    {
        const int strip = std::min(getWidth(), 8);
        g.setColour(p.edge.brighter(thumbDragStart >= 0 ? 0.6f : 0.3f));
        // The thumb starts 3 pixels into the strip and is strip - 3 wide, at least 1 pixel.
        g.fillRoundedRectangle(static_cast<float>(getWidth() - strip + 3), static_cast<float>(thumbY()),
                               static_cast<float>(std::max(strip, 4) - 3), static_cast<float>(thumbHeight()),
                               2.5f);
    }
}

} // namespace vantrel
