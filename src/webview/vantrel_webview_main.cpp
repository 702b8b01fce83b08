// vantrel-webview: the web editor's web view, a program of its own that the editor
// starts and embeds (see editor/web/WebViewProcess.h). It is not meant to be run by
// hand.
//
//   vantrel-webview FD BACKGROUND ADDRESS
//
// FD is the program's end of the editor's socket pair, BACKGROUND the colour shown
// before the page paints (six hexadecimal digits), ADDRESS the page to open. The
// first frame on FD is the page script.
#include "editor/web/WebViewChannel.h"
#include "editor/web/WebViewProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "vantrel-webview is started by the Vantrel plug-in's editor\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const int fd = std::atoi(argv[1]);
    // The channel came through exec; it goes no further. WebKit starts processes of its
    // own (the page's content, the network), and none of them may write to the editor.
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        return 1;
    vantrel::WebViewProcess::Setup setup;
    setup.backgroundRgb = static_cast<unsigned int>(std::strtoul(argv[2], nullptr, 16));
    setup.startAddress = argv[3];

    vantrel::WebViewChannel::Reader reader;
    char type = 0;
    if (!vantrel::WebViewChannel::readFrame(fd, reader, type, setup.pageScript) ||
        type != vantrel::WebViewChannel::pageScript)
        return 1;
    vantrel::WebViewProcess::run(fd, setup);
}
