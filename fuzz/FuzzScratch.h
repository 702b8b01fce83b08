// What the JUCE-based fuzz targets share: JUCE set up once, $HOME pointed at a
// private temporary folder (so no input ever reaches the developer's own per-user
// files), and a scratch file each input is written to before it is read as a file.
#pragma once

#include "FuzzCheck.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vantrel::fuzz
{

class Scratch
{
public:
    /**
     * The one scratch folder of this process, made on first use. It and JUCE stay
     * up until the process ends: the objects the targets keep across inputs (a
     * processor, a bridge) are never torn down, so JUCE must not shut down under them.
     */
    static Scratch& get()
    {
        static Scratch* scratch = new Scratch;
        return *scratch;
    }

    const juce::File& folder() const noexcept { return root; }

    /** A file in the per-user folder, replaced by the input's bytes. */
    juce::File fileWith(const char* name, const std::uint8_t* data, std::size_t size) const
    {
        auto file = root.getChildFile(".config/Vantrel").getChildFile(name);
        file.getParentDirectory().createDirectory();
        FUZZ_CHECK(file.replaceWithData(data, size));
        return file;
    }

    /** Empties the per-user folder, so no input leaves anything for the next. */
    void clear() const { root.getChildFile(".config").deleteRecursively(); }

private:
    Scratch()
    {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("vantrel-fuzz")
                   .getNonexistentChildFile("home", {}, false);
        root.createDirectory();
        ::setenv("HOME", root.getFullPathName().toRawUTF8(), 1);
        // The update check reads this missing local file instead of reaching out.
        ::setenv("VANTREL_VERSION_URL", root.getChildFile("no-version.json").getFullPathName().toRawUTF8(),
                 1);
        static std::string path;
        path = root.getFullPathName().toStdString();
        std::atexit([] { std::filesystem::remove_all(path); });
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root;
};

} // namespace vantrel::fuzz
