#include "bridge/screen_capture.h"

// Xlib's names (KeyPress, Bool, ...) clash with JUCE's: its headers come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace vantrel::test
{

bool captureScreen(const juce::Rectangle<int>& area, const juce::File& png)
{
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr)
        return false;
    auto open = reinterpret_cast<Display* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<int (*)(Display*)>(::dlsym(x11, "XCloseDisplay"));
    auto get =
        reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
            ::dlsym(x11, "XGetImage"));
    Display* display = open != nullptr ? open(nullptr) : nullptr;
    if (display == nullptr || get == nullptr || close == nullptr)
        return false;
    XImage* image = get(display, DefaultRootWindow(display), area.getX(), area.getY(),
                        static_cast<unsigned>(area.getWidth()), static_cast<unsigned>(area.getHeight()),
                        AllPlanes, ZPixmap);
    bool written = false;
    if (image != nullptr)
    {
        juce::Image picture(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = image->f.get_pixel(image, x, y);
                picture.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(pixel) | 0xff000000u));
            }
        image->f.destroy_image(image);
        png.deleteFile();
        juce::FileOutputStream out(png);
        written = out.openedOk() && juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    close(display);
    return written;
}

} // namespace vantrel::test
