#include "storage/UserFiles.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantrel::UserFiles
{

juce::File folder(const juce::String& folderName)
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile(folderName);
}

namespace
{

// Pushes the written bytes to the disk before the rename, so that a crash right
// after the rename cannot leave an empty file in place of the old one.
void syncToDisk([[maybe_unused]] const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

} // namespace

bool replaceWithText(const juce::File& target, const juce::String& text)
{
    const auto dir = target.getParentDirectory();
    if (!dir.isDirectory() && dir.createDirectory().failed())
        return false;

    // A hidden name unique to this write, so two writers never share a temporary file.
    const auto temp = dir.getChildFile("." + target.getFileName() + "." +
                                       juce::String::toHexString(juce::Random().nextInt64()) + ".tmp");
    bool written = false;
    {
        juce::FileOutputStream out(temp);
        if (out.openedOk())
        {
            const auto* utf8 = text.toRawUTF8();
            written = out.write(utf8, text.getNumBytesAsUTF8());
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // A full disk can cut a write short without the stream noticing; only a complete
    // file may replace the target.
    written = written && temp.getSize() == static_cast<juce::int64>(text.getNumBytesAsUTF8());

    if (written)
    {
        syncToDisk(temp);
        // replaceFileIn renames over an existing target in one step.
        if (temp.replaceFileIn(target))
            return true;
    }

    temp.deleteFile();
    return false;
}

juce::var readJson(const juce::File& file)
{
    if (!file.existsAsFile())
        return {};

    juce::var parsed;
    if (juce::JSON::parse(file.loadFileAsString(), parsed).failed())
        return {};
    return parsed;
}

} // namespace vantrel::UserFiles
