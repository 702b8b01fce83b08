/*
 * Reads the X root window's pixels for a screen rectangle, using libX11 functions looked up at run
 * time. It returns an invalid image when the area is empty or when the library, a function or the
 * display is unavailable. When pixels are read, the image has the whole area's size, and parts
 * lying off the screen stay black.
 */
#include "app/ScreenCapture.h"

// Xlib's names (KeyPress, Bool, ...) clash with JUCE's: its headers come last. libX11 is
// opened at run time, as JUCE itself does, so nothing links against it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace vantrel
{

juce::Image captureScreenArea(const juce::Rectangle<int>& area)
{
    if (area.isEmpty())
        return {};
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr)
        return {};
    auto open = reinterpret_cast<Display* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<int (*)(Display*)>(::dlsym(x11, "XCloseDisplay"));
    auto sync = reinterpret_cast<int (*)(Display*, int)>(::dlsym(x11, "XSync"));
    auto get =
        reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
            ::dlsym(x11, "XGetImage"));
    Display* display = open != nullptr ? open(nullptr) : nullptr;
    // Any missing function ends the capture, closing the display if it was opened.
    if (display == nullptr || get == nullptr || close == nullptr || sync == nullptr)
    {
        if (display != nullptr && close != nullptr)
            close(display);
        return {};
    }
    // XSync waits for the server to handle pending requests, so the read sees drawing already
    // asked for.
    sync(display, 0);
    // Only the part of the area that lies on the screen can be read.
    const juce::Rectangle<int> screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                                      DisplayHeight(display, DefaultScreen(display)));
    // An area at (-100, 50), 400×300, on a 1920×1080 screen leaves visible (0, 50), 300×300, drawn
    // at offset (100, 0).
    const auto visible = area.getIntersection(screen);
    juce::Image picture;
    if (!visible.isEmpty())
        if (XImage* image = get(display, DefaultRootWindow(display), visible.getX(), visible.getY(),
                                static_cast<unsigned>(visible.getWidth()),
                                static_cast<unsigned>(visible.getHeight()), AllPlanes, ZPixmap))
        {
            picture = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
            const auto offset = visible.getPosition() - area.getPosition();
            for (int y = 0; y < visible.getHeight(); ++y)
                for (int x = 0; x < visible.getWidth(); ++x)
                {
                    // The XImage starts at the visible rectangle's corner, so x and y here are
                    // relative to it.
                    const auto pixel = image->f.get_pixel(image, x, y);
                    picture.setPixelAt(offset.x + x, offset.y + y,
                                       juce::Colour(static_cast<juce::uint32>(pixel) | 0xff000000u));
                }
            // The XImage is freed through its own destroy function before the display closes.
            image->f.destroy_image(image);
        }
    close(display);
    return picture;
}

} // namespace vantrel
