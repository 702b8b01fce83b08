// On a desktop the window manager has interned the atoms a window names in its
// properties (WM_PROTOCOLS and the protocols themselves). A bare X server such as Xvfb
// has not, and JUCE looks them up without creating them: the first window it opens
// (a popup menu, a window for the keyboard focus) then fails with BadAtom. A client
// that interns them and keeps its connection open stands in for the window manager.
#pragma once

#include <dlfcn.h>

namespace vantrel::test
{

class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        using Open = void* (*)(const char*);
        using Intern = unsigned long (*)(void*, const char*, int);
        using Sync = int (*)(void*, int);
        auto open = reinterpret_cast<Open>(dlsym(library, "XOpenDisplay"));
        auto intern = reinterpret_cast<Intern>(dlsym(library, "XInternAtom"));
        auto sync = reinterpret_cast<Sync>(dlsym(library, "XSync"));
        if (open == nullptr || intern == nullptr || sync == nullptr || (display = open(nullptr)) == nullptr)
            return;
        for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                 "WM_CHANGE_STATE", "WM_STATE"})
            intern(display, name, 0);
        sync(display, 0);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            if (auto close = reinterpret_cast<int (*)(void*)>(dlsym(library, "XCloseDisplay")))
                close(display);
        if (library != nullptr)
            dlclose(library);
    }

    WindowManagerAtoms(const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator=(const WindowManagerAtoms&) = delete;

private:
    void* library = nullptr;
    void* display = nullptr;
};

} // namespace vantrel::test
