// A host installs its own X error handler; without one (JUCE installs none inside a
// plug-in) Xlib ends the process on the first error, such as a window-manager atom
// that a bare X server does not have. The tests stand in for the host.
#pragma once

#include <dlfcn.h>

namespace vantrel::test
{

inline void installHostXErrorHandler()
{
    if (void* x11 = ::dlopen("libX11.so.6", RTLD_NOW))
        if (auto set = reinterpret_cast<void* (*)(int (*)(void*, void*))>(::dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
}

} // namespace vantrel::test
