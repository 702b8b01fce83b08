#include "storage/SystemOpener.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantrel::SystemOpener
{

namespace
{

#if JUCE_MAC
constexpr const char* kOpener = "open";
#else
constexpr const char* kOpener = "xdg-open";
#endif

// The opener's path, found before the fork: between fork and exec the child of a
// threaded host may only make async-signal-safe calls, and execvp's search of PATH
// is not one of them.
std::string findOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr && *path != 0 ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty())
    {
        const auto colon = dirs.find(':');
        const auto dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty() || dir.front() != '/')
            continue; // a relative entry would depend on the host's working folder
        auto candidate = std::string(dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace

// Double fork: the middle process starts the opener and leaves at once, and is reaped
// here straight away; the opener, orphaned, is adopted by init (or the session's
// subreaper) and never becomes a zombie of the host, whose SIGCHLD handling is not
// ours to change. The opener gets the link as its one argument through execve: no
// shell reads it.
bool launch(const std::string& link)
{
    const auto program = findOnPath(kOpener);
    if (program.empty())
        return false;
    std::string name = kOpener;
    std::string argument = link;
    char* argv[] = {name.data(), argument.data(), nullptr};
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    const int lastDescriptor = static_cast<int>(openMax > 0 && openMax < 65536 ? openMax : 65536) - 1;

    const pid_t middle = ::fork();
    if (middle < 0)
        return false;
    if (middle == 0)
    {
        ::setsid(); // the opener outlives the host's terminal session and process group
        const pid_t opener = ::fork();
        if (opener == 0)
        {
            // The host's descriptors (its files, sockets, the web view's channel) are
            // not the opener's business.
#if JUCE_LINUX
            if (::close_range(3, ~0U, 0) != 0)
#endif
                for (int fd = 3; fd <= lastDescriptor; ++fd)
                    ::close(fd);
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            ::signal(SIGCHLD, SIG_DFL);
            ::execve(program.c_str(), argv, environ);
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }

    int status = 0;
    while (::waitpid(middle, &status, 0) < 0)
        if (errno != EINTR)
            return true; // a host that ignores SIGCHLD or reaps every child itself took it
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace vantrel::SystemOpener

#endif
