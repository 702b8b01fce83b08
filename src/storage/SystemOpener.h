// The platform part of opening a link: hands one checked link to the system's own
// opener. Only Links::open calls it.
#pragma once

#include <string>

namespace vantrel::SystemOpener
{

/**
 * Starts the system's opener (xdg-open on Linux and the BSDs, open on macOS, the
 * shell's handler through ShellExecuteW on Windows) with `link` as its one argument
 * and returns without waiting for it. False when the opener is not found or could
 * not be started. [message thread]
 */
bool launch(const std::string& link);

} // namespace vantrel::SystemOpener
