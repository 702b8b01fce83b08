// Points $HOME (and with it the per-user folder) at a fresh temporary folder for
// the life of one test, so no test ever reads or writes the developer's own files.
#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace vantrel::test
{

class TempHome
{
public:
    TempHome()
    {
        if (const char* old = std::getenv("HOME"))
            previous = old;
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("vantrel-test-home")
                   .getNonexistentChildFile("home", {}, false);
        root.createDirectory();
        ::setenv("HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        if (previous)
            ::setenv("HOME", previous->c_str(), 1);
        else
            ::unsetenv("HOME");
        root.setReadOnly(false, true);
        root.deleteRecursively();
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const juce::File& home() const noexcept { return root; }

    /** The per-user folder under this home. */
    juce::File vantrelFolder() const { return root.getChildFile(".config/Vantrel"); }

private:
    juce::File root;
    std::optional<std::string> previous;
};

/** Sets an environment variable for one scope and restores it after. */
class ScopedEnv
{
public:
    ScopedEnv(const char* variable, const char* value) : name(variable)
    {
        if (const char* old = std::getenv(variable))
            previous = old;
        if (value != nullptr)
            ::setenv(variable, value, 1);
        else
            ::unsetenv(variable);
    }

    ~ScopedEnv()
    {
        if (previous)
            ::setenv(name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

/**
 * Makes every file write in `folder` fail for one scope, whoever runs the test: the
 * folder is made read-only (which binds ordinary users) and the process may write
 * no more than one byte per file (which binds root too, like a full disk).
 */
class ScopedWriteFailure
{
public:
    explicit ScopedWriteFailure(juce::File folderToLock) : folder(std::move(folderToLock))
    {
        folder.setReadOnly(true);
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~ScopedWriteFailure()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        folder.setReadOnly(false);
    }

    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;

private:
    juce::File folder;
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace vantrel::test
