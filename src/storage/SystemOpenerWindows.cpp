#include "storage/SystemOpener.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace vantrel::SystemOpener
{

// The shell's own handler for the link's scheme (the user's default browser for https)
// gets the link as the one item to open: no command line is built from it, and no
// command interpreter reads it.
bool launch(const std::string& link)
{
    const auto wide = juce::String::fromUTF8(link.c_str()).toWideCharPointer();
    const auto result =
        reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", wide, nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32; // ShellExecute's codes of failure are the small numbers
}

} // namespace vantrel::SystemOpener

#endif
