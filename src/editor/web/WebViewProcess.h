// The web view's own process on Linux: GTK and WebKitGTK run in a program of
// their own (vantrel-webview, shipped beside the plug-in's module), never in the
// host, so their main loop, their threads and their libraries cannot disturb the
// host's, and a host that runs GTK itself is no obstacle. The program shows a
// WebKitGTK view in a GtkPlug that the editor embeds by XEmbed, and talks to the
// editor over one private socket pair (see WebViewChannel): the editor serves
// every resource the page asks for from its own data.
//
// Why this way: the web view JUCE 7 offers on Linux has no way to serve pages from
// memory or to pass messages other than by navigating, which loses messages in
// bursts. Running WebKitGTK ourselves gives us its URI-scheme handler (pages and
// assets come straight from the data compiled into the plug-in, nothing is written
// anywhere) and its script-message handler (every message arrives once and in
// order). The libraries are loaded by their run-time names when the child starts,
// so the plug-in itself links neither and loads where they are missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vantrel::WebViewProcess
{

/** One resource served to the page: data that lives as long as the process. */
struct Resource
{
    const void* data = nullptr;
    size_t size = 0;
    const char* mimeType = "application/octet-stream";
};

/** Finds the resource for a path below the page's root. [message thread] */
using ResourceLookup = std::optional<Resource> (*)(std::string_view path);

/** The scheme and host the page is served from: "vantrel://app/". */
inline constexpr const char* kScheme = "vantrel";
inline constexpr const char* kRoot = "vantrel://app/";

struct Setup
{
    ResourceLookup lookup = nullptr; // used by the editor, which answers the page's requests
    std::string pageScript;          // run in the page before any of its own scripts
    std::string startAddress = "about:blank";
    unsigned int backgroundRgb = 0x131418; // shown before the page paints
};

struct Child
{
    pid_t pid = -1;
    int fd = -1; // the editor's end of the socket pair
};

/** The web-view program beside the module this code is in (the plug-in or a test). */
std::string programPath();

/**
 * Starts the web-view program and sends it the page script. Its first frame is
 * `plugWindow` or `failed`. Empty when the process could not be made. [message thread]
 */
std::optional<Child> start(const Setup& setup);

/**
 * The web-view program's body: shows the page until the editor asks it to quit or
 * goes away. `setup.lookup` is not used: resources are asked of the editor.
 */
[[noreturn]] void run(int fd, const Setup& setup);

/**
 * Asks the process to quit, waits briefly for it and kills it if it lingers; one
 * that cannot take the request at once is killed without waiting.
 */
void stop(Child& child);

/** Ends the process at once (one that stopped answering or has already gone) and reaps it. */
void kill(Child& child);

} // namespace vantrel::WebViewProcess
