// Every menu the editor opens is a window of its own, outside the editor's component
// tree: each must still be drawn by the editor's theme.
#include "editor_harness.h"

#include "editor/native/ZovuvozTheme.h"
#include "storage/UserLibrary.h"

#include <functional>

using vantrel::test::EditorHarness;

namespace
{

/** The menu window showing on the desktop, or null. */
juce::Component* shownMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

void closeMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

} // namespace

TEST(EditorMenus, EveryMenuIsDrawnByTheTheme)
{
    EditorHarness h;
    auto& e = *h.editor;
    vantrel::UserLibrary().save(vantrel::UserLibrary::List::patterns, "Mine", "1bar|0+2:repeat:1/16");
    e.setCategory(vantrel::UserLibrary::kMyPatterns);
    h.click(e.getToolRow().getToolButton(6)); // Volume: more variants than fit, so More shows
    ASSERT_TRUE(e.getToolRow().getMoreButton().isVisible());

    const std::vector<std::pair<const char*, std::function<void()>>> menus{
        {"category", [&] { h.click(e.getCategoryButton()); }},
        {"pattern", [&] { h.click(e.getPatternButton()); }},
        {"length", [&] { h.click(e.getLengthButton()); }},
        {"variants behind More", [&] { h.click(e.getToolRow().getMoreButton()); }},
        {"delete an own pattern", [&]
         { h.click(e.getPresetList(), juce::Point<int>(40, 13), juce::ModifierKeys::rightButtonModifier); }},
    };
    const auto& p = vantrel::ZovuvozTheme::palette();
    for (const auto& [name, open] : menus)
    {
        SCOPED_TRACE(name);
        closeMenus();
        open();
        auto* menu = shownMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(&menu->getLookAndFeel(), &e.getLookAndFeel());
        EXPECT_EQ(menu->getLookAndFeel().getPopupMenuFont().getHeight(), 13.5f);
        EXPECT_EQ(menu->getLookAndFeel().findColour(juce::PopupMenu::highlightedBackgroundColourId),
                  p.accent);
        // The window itself: `raised` inside a one-pixel `edge` border.
        const auto image = menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f);
        const int y = image.getHeight() / 2;
        EXPECT_EQ(image.getPixelAt(0, y).toDisplayString(false), p.edge.toDisplayString(false));
        EXPECT_EQ(image.getPixelAt(1, y).toDisplayString(false), p.raised.toDisplayString(false));
    }
    closeMenus();
}
