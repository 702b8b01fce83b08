// What the per-user files must get right on Windows, run under Wine: the roaming
// application data folder, writes through a flushed temporary file moved over the old
// one, stale temporary files told by their writer's process id, the lock between
// processes, and links handed to the shell as one item.
#include "storage/Links.h"
#include "storage/UserFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>

namespace vantrel
{
namespace
{

/** A fresh folder of the test's own under the system's temporary folder. */
struct TempFolder
{
    juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("vantrel-windows-test")
                          .getNonexistentChildFile("run", "", false);
    TempFolder() { root.createDirectory(); }
    ~TempFolder() { root.deleteRecursively(); }
};

/** The process id of a process that has ended. */
int endedProcess()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    wchar_t command[] = L"cmd.exe /c exit 0";
    if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &process))
        return 0;
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(process.dwProcessId);
}

TEST(WindowsFiles, PerUserFilesLiveInTheRoamingApplicationDataFolder)
{
    PWSTR roaming = nullptr;
    ASSERT_EQ(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming), S_OK);
    const juce::File expected = juce::File(juce::String(roaming)).getChildFile("Vantrel");
    ::CoTaskMemFree(roaming);
    EXPECT_EQ(UserFiles::folder().getFullPathName(), expected.getFullPathName());
}

TEST(WindowsFiles, AWriteReplacesTheOldFileAndLeavesNoTemporaryFile)
{
    TempFolder temp;
    const auto target = temp.root.getChildFile("sub").getChildFile("library.json");
    for (const auto& text :
         {juce::String("first version"), juce::String::fromUTF8("second, longer one: \xc3\xa9")})
    {
        ASSERT_TRUE(UserFiles::replaceWithText(target, text));
        EXPECT_EQ(target.loadFileAsString(), text);
    }
    EXPECT_EQ(target.getParentDirectory().getNumberOfChildFiles(
                  juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"),
              1);
    EXPECT_TRUE(target.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.tmp").isEmpty());
}

TEST(WindowsFiles, StaleTemporaryFilesAreToldByTheirWritersProcessId)
{
    TempFolder temp;
    const auto target = temp.root.getChildFile("settings.json");
    const int ended = endedProcess();
    ASSERT_GT(ended, 0);
    const int alive = static_cast<int>(::GetCurrentProcessId());
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes(5);

    const auto endedOld = UserFiles::temporaryFileFor(target, ended);
    const auto endedFresh = UserFiles::temporaryFileFor(target, ended);
    const auto aliveOld = UserFiles::temporaryFileFor(target, alive);
    for (const auto& f : {endedOld, endedFresh, aliveOld})
        ASSERT_TRUE(f.replaceWithText("partial"));
    endedOld.setLastModificationTime(old);
    aliveOld.setLastModificationTime(old);

    EXPECT_EQ(UserFiles::removeStaleTemporaries(target), 1);
    EXPECT_FALSE(endedOld.exists()) << "an old file of an ended writer is removed";
    EXPECT_TRUE(endedFresh.exists()) << "a fresh one is spared";
    EXPECT_TRUE(aliveOld.exists()) << "a running writer's is spared";
}

// The helper half of the lock test, run in a second process: holds the lock of
// $VANTREL_LOCK_TARGET, says so in a file beside it, and lets go after 2 seconds.
TEST(WindowsFiles, DISABLED_HoldsTheLockForTwoSeconds)
{
    const char* path = std::getenv("VANTREL_LOCK_TARGET");
    ASSERT_NE(path, nullptr);
    const juce::File target(path);
    UserFiles::ScopedWriteLock lock(target, 0);
    ASSERT_TRUE(lock.mayWrite());
    target.getSiblingFile("held").create();
    juce::Thread::sleep(2000);
}

TEST(WindowsFiles, TheWriteLockExcludesAnotherProcessAndAnotherWriterInThisOne)
{
    TempFolder temp;
    const auto target = temp.root.getChildFile("library.json");
    {
        UserFiles::ScopedWriteLock first(target, 0);
        ASSERT_TRUE(first.mayWrite());
        UserFiles::ScopedWriteLock second(target, 50);
        EXPECT_FALSE(second.mayWrite()) << "two writers in one process";
    }

    ASSERT_EQ(::_putenv_s("VANTREL_LOCK_TARGET", target.getFullPathName().toRawUTF8()), 0);
    juce::ChildProcess other;
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE(
        other.start(juce::StringArray{self, "--gtest_also_run_disabled_tests",
                                      "--gtest_filter=WindowsFiles.DISABLED_HoldsTheLockForTwoSeconds"}));
    const auto held = target.getSiblingFile("held");
    for (int i = 0; i < 500 && !held.exists(); ++i)
        juce::Thread::sleep(20);
    ASSERT_TRUE(held.exists()) << other.readAllProcessOutput();
    {
        UserFiles::ScopedWriteLock mine(target, 100);
        EXPECT_FALSE(mine.mayWrite()) << "the other process holds it";
    }
    {
        UserFiles::ScopedWriteLock mine(target, 10000);
        EXPECT_TRUE(mine.mayWrite()) << "free again once the other lets go";
    }
    EXPECT_TRUE(other.waitForProcessToFinish(10000));
    EXPECT_EQ(other.getExitCode(), 0u);
}

/**
 * Points the handler of https links at `command` for one scope. Through
 * HKEY_CLASSES_ROOT: Wine reads the machine's classes only, Windows the user's first.
 */
class ScopedHttpsHandler
{
public:
    explicit ScopedHttpsHandler(const juce::String& command)
    {
        ::RegCreateKeyExW(HKEY_CLASSES_ROOT, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        wchar_t old[2048];
        DWORD size = sizeof(old);
        if (::RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
            ERROR_SUCCESS)
            previous = juce::String(old);
        set(command);
    }

    ~ScopedHttpsHandler()
    {
        if (previous)
            set(*previous);
        else
            ::RegDeleteValueW(key, nullptr);
        ::RegCloseKey(key);
    }

private:
    static constexpr const wchar_t* kKey = L"https\\shell\\open\\command";

    void set(const juce::String& value)
    {
        const auto* text = value.toWideCharPointer();
        ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t)));
    }

    HKEY key = nullptr;
    std::optional<juce::String> previous;
};

TEST(WindowsFiles, ALinkReachesTheShellsHandlerAsOneArgument)
{
    TempFolder temp;
    const auto record = temp.root.getChildFile("arguments.txt");
    const auto recorder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                              .getSiblingFile("vantrel_record_arguments.exe");
    ASSERT_TRUE(recorder.existsAsFile());
    ASSERT_EQ(::_putenv_s("VANTREL_RECORD_TO", record.getFullPathName().toRawUTF8()), 0);
    ScopedHttpsHandler handler("\"" + recorder.getFullPathName() + "\" \"%1\"");

    // Characters a command interpreter would act on, all allowed in a link.
    const juce::String link = "https://example.test/get?a=1&b=2,3+4#part";
    ASSERT_TRUE(Links::open(link));
    for (int i = 0; i < 500 && !record.existsAsFile(); ++i)
        juce::Thread::sleep(20);
    juce::Thread::sleep(100); // the recorder's one write, finished
    juce::StringArray lines;
    lines.addLines(record.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ(lines.size(), 1) << record.loadFileAsString();
    EXPECT_EQ(lines[0], link);

    EXPECT_FALSE(Links::open("https://example.test/\"&calc")) << "refused by the shared rule";
}

} // namespace
} // namespace vantrel
