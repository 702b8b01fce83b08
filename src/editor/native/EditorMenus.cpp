// The header's length menu, built by one function and carried out by another, so that
// what a result does does not depend on the menu being shown; and the one place every
// menu of the editor opens.
#include "editor/native/ZovuvozEditor.h"

#include "ui/model/Catalog.h"

namespace vantrel
{

juce::PopupMenu ZovuvozEditor::buildLengthMenu()
{
    static constexpr std::array<const char*, 4> stepSizes{" (1/32 steps)", " (1/16 steps)", " (1/8 steps)",
                                                          " (1/8 steps)"};
    const auto viewed = processor.slotPattern(viewedSlot);
    juce::PopupMenu menu;
    const auto lengths = catalog::lengths();
    for (size_t i = 0; i < lengths.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String(std::string(lengths[i].label)) + stepSizes[i],
                     true, viewed.freeLength == 0 && viewed.length == i);
    return menu;
}

void ZovuvozEditor::lengthMenuResult(int result)
{
    if (result < 1 || result > 4)
        return;
    auto pattern = processor.slotPattern(viewedSlot);
    pattern.length = static_cast<std::uint8_t>(result - 1);
    pattern.freeLength = 0;
    storeViewed(pattern);
}

void ZovuvozEditor::showLengthMenu()
{
    showMenu(buildLengthMenu(), juce::PopupMenu::Options().withTargetComponent(&lengthButton),
             [this](int result) { lengthMenuResult(result); });
}

void ZovuvozEditor::showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                             std::function<void(int)> done)
{
    // A menu is a window of its own, outside the editor's tree: it takes the theme only
    // when given it (its sub-menus take it from their parent menu).
    menu.setLookAndFeel(&theme);
    juce::Component::SafePointer<ZovuvozEditor> self(this);
    menu.showMenuAsync(options,
                       [self, done = std::move(done)](int result)
                       {
                           if (self != nullptr)
                               done(result);
                       });
}

} // namespace vantrel
