/*
 * Grabs a screen area and writes it to a PNG file, returning false when the grab or the write
 * fails.
 */
#include "bridge/screen_capture.h"

#include "app/ScreenCapture.h"

namespace vantrel::test
{

bool captureScreen(const juce::Rectangle<int>& area, const juce::File& png)
{
    const auto picture = captureScreenArea(area);
    if (!picture.isValid())
        return false;
    png.deleteFile();
    juce::FileOutputStream out(png);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(picture, out);
}

} // namespace vantrel::test
