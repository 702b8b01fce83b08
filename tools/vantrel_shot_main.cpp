// vantrel-shot: draws the native editor of a fresh processor into a PNG, so the
// editor can be looked at without a host.
//
//   vantrel-shot OUT.png [--scale S] [--slot N TEXT]... [--show N] [--tool MODE]
//                        [--select START:END:LANES] [--save-prompt]
//                        [--settings] [--menu NAME] [--hover X:Y]
//
// --scale overrides the saved window size (without it the UI settings file is read
// as the plug-in reads it); --slot stores a pattern text in slot N (1..12); --show
// shows slot N; --tool picks a tool by mode id ("repeat", "mute", "normal", ...);
// --select selects the blocks starting in [START, END) ticks of the lanes in the
// mask LANES (1 time, 2 volume, 4 filter); --save-prompt opens the name prompt of "Save
// pattern"; --settings opens the settings panel; --menu opens a menu ("category",
// "pattern", "length" or "more") and draws it where it opens; --hover puts the pointer
// at X:Y of the grid and draws the tooltip it gets. The image has the editor's real
// size, grown to hold an open menu.
#include "editor/native/ZovuvozEditor.h"
#include "plugin/ZavidezEdereveva.h"
#include "ui/model/Catalog.h"
#include "ui/model/PatternText.h"

// The menus open windows of their own, which a bare X server (no window manager) refuses
// without the window manager's atoms.
#include "window_manager_atoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <optional>
#include <variant>

namespace
{

struct Options
{
    juce::File out;
    std::optional<float> scale;
    std::vector<std::pair<int, juce::String>> slots;
    std::optional<int> show;
    std::optional<int> tool;
    std::optional<std::array<int, 3>> select;
    bool savePrompt = false;
    bool settings = false;
    juce::String menu;
    std::optional<juce::Point<float>> hover;
};

int fail(const juce::String& message)
{
    std::cerr << "vantrel-shot: " << message << "\n"
              << "usage: vantrel-shot OUT.png [--scale S] [--slot N TEXT]... [--show N] [--tool MODE] "
                 "[--select START:END:LANES] [--save-prompt] [--settings] [--menu NAME] [--hover X:Y]\n";
    return 2;
}

std::optional<int> slotNumber(const juce::String& text)
{
    if (!text.containsOnly("0123456789") || text.isEmpty())
        return std::nullopt;
    const int n = text.getIntValue();
    return n >= 1 && n <= vantrel::kSlots ? std::optional<int>(n - 1) : std::nullopt;
}

/** Reads the arguments; an error message when they do not make sense. */
std::variant<Options, juce::String> readOptions(const juce::StringArray& args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        auto value = [&](int offset) -> std::optional<juce::String>
        { return i + offset < args.size() ? std::optional<juce::String>(args[i + offset]) : std::nullopt; };
        if (a == "--scale")
        {
            const auto v = value(1);
            if (!v || !v->containsOnly("0123456789.") || v->isEmpty())
                return juce::String("--scale wants a number");
            o.scale = v->getFloatValue();
            ++i;
        }
        else if (a == "--slot")
        {
            const auto n = value(1);
            const auto text = value(2);
            if (!n || !text || !slotNumber(*n))
                return juce::String("--slot wants a slot number 1..12 and a pattern text");
            if (!vantrel::parsePattern(text->toStdString()))
                return "not a pattern text: " + *text;
            o.slots.emplace_back(*slotNumber(*n), *text);
            i += 2;
        }
        else if (a == "--show")
        {
            const auto n = value(1);
            if (!n || !slotNumber(*n))
                return juce::String("--show wants a slot number 1..12");
            o.show = *slotNumber(*n);
            ++i;
        }
        else if (a == "--tool")
        {
            const auto id = value(1);
            const int mode = id ? vantrel::catalog::modeIndex(id->toStdString()) : -1;
            if (mode < 0)
                return juce::String("--tool wants a mode id such as repeat, half, mute or normal");
            o.tool = mode;
            ++i;
        }
        else if (a == "--select")
        {
            const auto v = value(1);
            const auto parts = v ? juce::StringArray::fromTokens(*v, ":", "") : juce::StringArray();
            if (parts.size() != 3)
                return juce::String("--select wants START:END:LANES");
            o.select =
                std::array<int, 3>{parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue()};
            ++i;
        }
        else if (a == "--menu")
        {
            const auto v = value(1);
            if (!v || !juce::StringArray{"category", "pattern", "length", "more"}.contains(*v))
                return juce::String("--menu wants category, pattern, length or more");
            o.menu = *v;
            ++i;
        }
        else if (a == "--hover")
        {
            const auto v = value(1);
            const auto parts = v ? juce::StringArray::fromTokens(*v, ":", "") : juce::StringArray();
            if (parts.size() != 2)
                return juce::String("--hover wants X:Y in the grid");
            o.hover = juce::Point<float>(parts[0].getFloatValue(), parts[1].getFloatValue());
            ++i;
        }
        else if (a == "--settings")
        {
            o.settings = true;
        }
        else if (a == "--save-prompt")
        {
            o.savePrompt = true;
        }
        else if (a.startsWith("--") || o.out != juce::File())
        {
            return "unexpected argument: " + a;
        }
        else
        {
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile(a);
        }
    }
    if (o.out == juce::File())
        return juce::String("no output file given");
    return o;
}

/** Draws the tooltip the grid gives for a pointer at `at`, where the tooltip window would show it. */
void drawTooltip(vantrel::ZovuvozEditor& editor, juce::Point<float> at, juce::Image& image)
{
    auto& grid = editor.getGrid();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    grid.mouseMove(juce::MouseEvent(source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &grid, &grid, juce::Time(),
                                    at, juce::Time(), 0, false));
    const auto text = grid.getTooltip();
    auto& theme = dynamic_cast<juce::TooltipWindow::LookAndFeelMethods&>(editor.getLookAndFeel());
    const auto pointer = editor.getLocalPoint(&grid, at).roundToInt();
    const auto bounds = theme.getTooltipBounds(text, pointer, editor.getLocalBounds());
    juce::Graphics g(image);
    g.reduceClipRegion(bounds);
    g.setOrigin(bounds.getPosition());
    theme.drawTooltip(g, text, bounds.getWidth(), bounds.getHeight());
}

/** The editor's picture with the open menu drawn where it opened, grown to hold it. */
juce::Image withMenu(vantrel::ZovuvozEditor& editor, const juce::Image& picture)
{
    juce::Component* menu = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i)->getName() == "menu" && desktop.getComponent(i)->isVisible())
            menu = desktop.getComponent(i);
    if (menu == nullptr)
        return picture;
    const auto at = menu->getScreenBounds() - editor.getScreenPosition();
    const auto all = editor.getLocalBounds().getUnion(at);
    juce::Image out(juce::Image::ARGB, all.getRight(), all.getBottom(), true);
    juce::Graphics g(out);
    g.drawImageAt(picture, 0, 0);
    g.drawImageAt(menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f), at.getX(), at.getY());
    juce::PopupMenu::dismissAllActiveMenus();
    return out;
}

int run(const Options& o)
{
    vantrel::ZavidezEdereveva processor;
    for (const auto& [slot, text] : o.slots)
        processor.setSlotPattern(slot, *vantrel::parsePattern(text.toStdString()));
    if (o.show)
        processor.selectSlot(*o.show);

    std::unique_ptr<vantrel::ZovuvozEditor> editor(new vantrel::ZovuvozEditor(processor));
    if (o.show)
        editor->showSlot(*o.show);
    if (o.tool)
        editor->getToolRow().pickTool(*o.tool);
    if (o.select)
        editor->getGrid().selectRange((*o.select)[0], (*o.select)[1], (*o.select)[2]);
    if (o.scale)
        editor->applyScale(*o.scale);
    if (o.settings)
        editor->getSettingsButton().onClick();
    if (o.savePrompt)
        editor->askToSavePattern();

    if (o.menu == "category")
        editor->showCategoryMenu();
    else if (o.menu == "pattern")
        editor->showPatternMenu();
    else if (o.menu == "length")
        editor->showLengthMenu();
    else if (o.menu == "more")
    {
        // More is shown only when the tool's variants do not all fit in the row.
        if (!editor->getToolRow().getMoreButton().isVisible())
            return fail("the shown tool has no More button: all its variants fit in the row "
                        "(pick a tool with more of them)");
        editor->getToolRow().showVariantMenu();
    }

    auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    if (o.hover)
        drawTooltip(*editor, *o.hover, image);
    if (o.menu.isNotEmpty())
        image = withMenu(*editor, image);
    juce::TemporaryFile temporary(o.out);
    {
        juce::FileOutputStream stream(temporary.getFile());
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream(image, stream))
            return fail("cannot write " + o.out.getFullPathName());
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        return fail("cannot write " + o.out.getFullPathName());
    std::cout << o.out.getFullPathName() << " " << image.getWidth() << "x" << image.getHeight() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    const auto options = readOptions(args);
    if (const auto* error = std::get_if<juce::String>(&options))
        return fail(*error);
    const vantrel::test::WindowManagerAtoms atoms;
    const juce::ScopedJuceInitialiser_GUI gui;
    return run(std::get<Options>(options));
}
