// vantrel-shot: draws the native editor of a fresh processor into a PNG, so the
// editor can be looked at without a host.
//
//   vantrel-shot OUT.png [--scale S] [--slot N TEXT]... [--show N] [--tool MODE]
//                        [--select START:END:LANES] [--save-prompt]
//                        [--settings]
//
// --scale overrides the saved window size (without it the UI settings file is read
// as the plug-in reads it); --slot stores a pattern text in slot N (1..12); --show
// shows slot N; --tool picks a tool by mode id ("repeat", "mute", "normal", ...);
// --select selects the blocks starting in [START, END) ticks of the lanes in the
// mask LANES (1 time, 2 volume); --save-prompt opens the name prompt of "Save
// pattern"; --settings opens the settings panel. The image has the editor's real size.
#include "editor/native/ZovuvozEditor.h"
#include "plugin/ZavidezEdereveva.h"
#include "ui/model/Catalog.h"
#include "ui/model/PatternText.h"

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
};

int fail(const juce::String& message)
{
    std::cerr << "vantrel-shot: " << message << "\n"
              << "usage: vantrel-shot OUT.png [--scale S] [--slot N TEXT]... [--show N] [--tool MODE] "
                 "[--select START:END:LANES] [--save-prompt] [--settings]\n";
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
        editor->pickTool(*o.tool);
    if (o.select)
        editor->getGrid().selectRange((*o.select)[0], (*o.select)[1], (*o.select)[2]);
    if (o.scale)
        editor->applyScale(*o.scale);
    if (o.settings)
        editor->getSettingsButton().onClick();
    if (o.savePrompt)
        editor->askToSavePattern();

    const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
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
    const juce::ScopedJuceInitialiser_GUI gui;
    return run(std::get<Options>(options));
}
