// The plug-in's native editor as a Windows host shows it: the editor opened through
// JUCE's VST3 hosting, put in a window on the desktop, and the window read back from
// the screen (the editor draws in the plug-in's own child window, which a snapshot of
// the host's component would not see). The capture is written to
// $VANTREL_SHOT_DIR/native-editor-windows.png when that is set, for a person to look at.
#include "host_support.h"

#include <gtest/gtest.h>

#include <map>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vantrel
{
namespace
{

/** The pixels of the screen inside `area`, read with GDI. */
juce::Image captureScreen(const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    juce::Image image(juce::Image::RGB, width, height, true);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    auto* previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::SelectObject(memory, previous);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<juce::uint32> pixels(static_cast<size_t>(width * height));
    ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y, juce::Colour(0xff000000 | pixels[static_cast<size_t>(y * width + x)]));

    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return image;
}

// Not `near`: windows.h defines that name as a macro.
bool closeTo(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

TEST(NativeEditorInHost, OpensInAWindowAndDrawsTheEditor)
{
    auto plugin = test::instantiate();
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    // The design size at scale 1 (the plug-in's own layout), not a stub's.
    EXPECT_GE(editor->getWidth(), 900);
    EXPECT_GE(editor->getHeight(), 500);

    juce::DocumentWindow window("Vantrel", juce::Colours::magenta, 0, false);
    window.setContentNonOwned(editor.get(), true);
    window.setTopLeftPosition(0, 0);
    window.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(2500);

    RECT area{};
    ASSERT_TRUE(::GetWindowRect(static_cast<HWND>(window.getWindowHandle()), &area));
    const auto shot = captureScreen(area);
    if (const char* dir = std::getenv("VANTREL_SHOT_DIR"); dir != nullptr && *dir != '\0')
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(dir).getChildFile(
            "native-editor-windows.png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    std::map<juce::uint32, int> counts;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            ++counts[shot.getPixelAt(x, y).getARGB()];
    const auto dominant =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
    const double pixels = shot.getWidth() * shot.getHeight();

    // The editor's dark panels fill most of the window: its dominant colour is one of
    // the theme's backgrounds, and no host magenta shows through.
    const juce::Colour backgrounds[] = {juce::Colour(0xff131418), juce::Colour(0xff1c1e24),
                                        juce::Colour(0xff252831), juce::Colour(0xff0e0f12),
                                        juce::Colour(0xff121317), juce::Colour(0xff23262e)};
    EXPECT_TRUE(std::any_of(std::begin(backgrounds), std::end(backgrounds),
                            [&](juce::Colour c) { return closeTo(c, juce::Colour(dominant->first), 2); }))
        << "dominant colour " << juce::Colour(dominant->first).toDisplayString(false);
    EXPECT_GT(dominant->second / pixels, 0.2);
    EXPECT_LT(counts[juce::Colours::magenta.getARGB()] / pixels, 0.01);
    // Text in the theme's light ink (fonts work under Windows) and antialiased shapes.
    int ink = 0;
    for (const auto& [argb, n] : counts)
        if (closeTo(juce::Colour(argb), juce::Colour(0xfff2efe8), 12))
            ink += n;
    EXPECT_GT(ink, 200) << "light text pixels";
    EXPECT_GT(counts.size(), 64u) << "distinct colours";

    window.clearContentComponent();
    editor.reset();
}

} // namespace
} // namespace vantrel
