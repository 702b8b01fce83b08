// Looks at the processes below this one through /proc: which children a process
// has, what they are called and which files and sockets they hold.
#pragma once

#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace vantrel::test
{

/** The command name of `pid` (at most 15 characters), or "" when it is gone. */
inline std::string processName(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

/** The processes whose parent is `parent`. */
inline std::vector<pid_t> childProcesses(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return children;
    while (const dirent* entry = ::readdir(proc))
    {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ')'.
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(in, stat);
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent &&
            state != 'Z')
            children.push_back(pid);
    }
    ::closedir(proc);
    return children;
}

/** Every process below `root`, children first. */
inline std::vector<pid_t> descendants(pid_t root)
{
    std::vector<pid_t> all = childProcesses(root);
    for (size_t i = 0; i < all.size(); ++i)
        for (pid_t grandchild : childProcesses(all[i]))
            all.push_back(grandchild);
    return all;
}

/** The web-view process this process started, or -1. */
inline pid_t webViewProcess(pid_t parent = ::getpid())
{
    for (pid_t pid : childProcesses(parent))
        if (processName(pid) == "vantrel-webview")
            return pid;
    return -1;
}

/** What each open descriptor of `pid` refers to ("socket:[1234]", a path, ...). */
inline std::vector<std::string> openFiles(pid_t pid)
{
    std::vector<std::string> targets;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = ::opendir(folder.c_str());
    if (fds == nullptr)
        return targets;
    while (const dirent* entry = ::readdir(fds))
    {
        if (entry->d_name[0] == '.')
            continue;
        char target[512];
        const auto n = ::readlink((folder + "/" + entry->d_name).c_str(), target, sizeof(target) - 1);
        if (n > 0)
            targets.emplace_back(target, static_cast<size_t>(n));
    }
    ::closedir(fds);
    return targets;
}

} // namespace vantrel::test
