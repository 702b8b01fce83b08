// Child processes let go at the same moment, the way two hosts saving at once are:
// each runs its work, waiting for the others only where the work says so.
#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vantrel::test
{

/**
 * Forks `count` children. Child c runs `work(c, waitForStart)` and exits with what it
 * answers; `waitForStart()` returns once every child has been forked, so what a child
 * does before calling it (loading its own copy of a file) happens before any other
 * child's changes. Answers each child's exit code, -1 for a child that did not exit.
 */
inline std::vector<int> runAtOnce(int count,
                                  const std::function<int(int, const std::function<void()>&)>& work)
{
    int start[2];
    if (::pipe(start) != 0)
        return std::vector<int>(static_cast<size_t>(count), -1);
    std::vector<pid_t> children;
    for (int c = 0; c < count; ++c)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::close(start[1]);
            const std::function<void()> waitForStart = [&]
            {
                char go;
                [[maybe_unused]] auto got =
                    ::read(start[0], &go, 1); // returns when the parent closes the pipe
            };
            ::_exit(work(c, waitForStart));
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    std::vector<int> codes;
    for (const auto child : children)
    {
        int status = 0;
        const bool exited = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
        codes.push_back(exited ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

} // namespace vantrel::test
