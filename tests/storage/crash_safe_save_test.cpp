// Saves cut short by a crash: a child process saves over and over and is killed with
// SIGKILL at a random moment, many times. Whatever the moment, the file left behind
// is the one before the cut or the one being written, whole, never a torn or empty one.
#include "temp_home.h"

#include "storage/UserFiles.h"
#include "storage/UserLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vantrel
{
namespace
{

using test::TempHome;

// Version n of the test file: a header naming n and the length, then a body whose
// bytes and length both follow from n, so any torn or mixed file fails the check.
juce::String versionText(int n)
{
    const int length = 512 + (n * 7919) % (192 * 1024);
    std::string text = "v=" + std::to_string(n) + ";";
    for (int i = 0; i < length; ++i)
        text += static_cast<char>('a' + (n + i) % 26);
    return juce::String(text + ";end");
}

/** The version the file holds, or -1 when it is not a whole version. */
int versionIn(const juce::File& file)
{
    const auto text = file.loadFileAsString();
    if (!text.startsWith("v="))
        return -1;
    const int n =
        text.fromFirstOccurrenceOf("v=", false, false).upToFirstOccurrenceOf(";", false, false).getIntValue();
    return text == versionText(n) ? n : -1;
}

/** Microseconds `save` takes, the median of a few runs. */
template <typename Save> int microsecondsFor(Save&& save)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        save(i);
        times.push_back(juce::Time::getMillisecondCounterHiRes() - started);
    }
    std::sort(times.begin(), times.end());
    return std::max(1, static_cast<int>(times[2] * 1000.0));
}

/**
 * Forks a child that runs `work(progress)` until it is killed, kills it `delayUs`
 * after the child has started its work, reaps it and returns the numbers the child
 * wrote to `progress` (a pipe) before it died.
 */
template <typename Work> std::vector<int> killDuring(Work&& work, int delayUs)
{
    int started[2], progress[2];
    if (::pipe(started) != 0 || ::pipe(progress) != 0)
        ADD_FAILURE() << "no pipe";
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(started[0]);
        ::close(progress[0]);
        const char go = 1;
        if (::write(started[1], &go, 1) != 1)
            ::_exit(5);
        work(progress[1]);
        ::_exit(0);
    }
    ::close(started[1]);
    ::close(progress[1]);
    char go = 0;
    EXPECT_EQ(::read(started[0], &go, 1), 1);
    ::close(started[0]);
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before it was killed";
    std::vector<int> numbers;
    int n = 0;
    while (::read(progress[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
        numbers.push_back(n);
    ::close(progress[0]);
    return numbers;
}

void report(int fd, int n)
{
    if (::write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n))
        ::_exit(4);
}

// A save takes well under a millisecond on a quiet disk; on a loaded machine the
// child may not run at all for a few milliseconds, so the kills spread over both.
int randomDelayUs(std::mt19937& random, int saveUs)
{
    return static_cast<int>(random() % static_cast<unsigned>(8 * saveUs + 5000));
}

TEST(CrashSafeSave, AFileReplacementKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    const TempHome home;
    const auto target = home.vantrelFolder().getChildFile("killed.json");
    ASSERT_TRUE(UserFiles::replaceWithText(target, versionText(0)));

    // Kills land anywhere in the first few saves of each run.
    const int saveUs = microsecondsFor([&](int i) { UserFiles::replaceWithText(target, versionText(i)); });
    ASSERT_TRUE(UserFiles::replaceWithText(target, versionText(0)));
    std::mt19937 random(20261216);
    constexpr int kKills = 200;
    int previous = 0;
    int cutInsideASave = 0;
    for (int kill = 0; kill < kKills; ++kill)
    {
        const int first = previous + 1;
        const auto begun = killDuring(
            [&](int progress)
            {
                for (int n = first;; ++n)
                {
                    report(progress, n); // n is being written
                    if (!UserFiles::replaceWithText(target, versionText(n)))
                        ::_exit(3);
                }
            },
            randomDelayUs(random, saveUs));
        const int now = versionIn(target);
        ASSERT_GE(now, previous) << "after kill " << kill << " the file is torn, empty or older ("
                                 << target.getSize() << " bytes)";
        if (!begun.empty())
        {
            // The last save begun either finished or left the one before it whole.
            ASSERT_TRUE(now == begun.back() || now == begun.back() - 1) << "after kill " << kill;
            cutInsideASave += now == begun.back() - 1 ? 1 : 0;
        }
        previous = now;
    }
    // Proof that the kills did land inside saves, not only between them.
    EXPECT_GT(cutInsideASave, kKills / 10) << cutInsideASave << " of " << kKills << " kills cut a save";
    EXPECT_GT(previous, kKills / 10);
    std::printf("%d kills, %d inside a save, version %d reached\n", kKills, cutInsideASave, previous);
}

/** The hidden temporary files beside `target`. */
juce::Array<juce::File> temporariesOf(const juce::File& target)
{
    juce::Array<juce::File> found;
    for (const auto& entry : juce::RangedDirectoryIterator(target.getParentDirectory(), false,
                                                           "." + target.getFileName() + ".*.tmp"))
        found.add(entry.getFile());
    return found;
}

/** A process that waits until it is killed, standing for a writer in another instance. */
pid_t liveProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        for (;;)
            ::pause();
    return child;
}

TEST(CrashSafeSave, TemporaryFilesOfKilledSavesAreRemovedByALaterSaveAndNoLiveWritersOne)
{
    const TempHome home;
    const auto target = home.vantrelFolder().getChildFile("killed.json");
    ASSERT_TRUE(UserFiles::replaceWithText(target, versionText(0)));
    const int saveUs = microsecondsFor([&](int i) { UserFiles::replaceWithText(target, versionText(i)); });
    std::mt19937 random(7);
    for (int kill = 0; kill < 40; ++kill)
        killDuring(
            [&](int)
            {
                for (int n = 1;; ++n)
                    UserFiles::replaceWithText(target, versionText(n));
            },
            randomDelayUs(random, saveUs));
    auto leftBehind = temporariesOf(target);
    ASSERT_GT(leftBehind.size(), 0) << "no kill cut a save: nothing to clean";

    // Beside them: another instance's write in progress, and the fresh file of a writer
    // that is gone but might be one this process cannot see.
    const pid_t live = liveProcess();
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const auto liveWriters = UserFiles::temporaryFileFor(target, static_cast<int>(live));
    const auto freshOfGone = UserFiles::temporaryFileFor(target, static_cast<int>(gone));
    ASSERT_TRUE(liveWriters.replaceWithText("in progress") && freshOfGone.replaceWithText("fresh"));
    const auto twoMinutesAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes(2);
    for (const auto& file : leftBehind)
        file.setLastModificationTime(twoMinutesAgo);
    liveWriters.setLastModificationTime(twoMinutesAgo);

    ASSERT_TRUE(UserFiles::replaceWithText(target, versionText(1)));
    const auto remaining = temporariesOf(target);
    EXPECT_EQ(remaining.size(), 2);
    EXPECT_TRUE(liveWriters.existsAsFile()) << "a live writer's file was removed";
    EXPECT_TRUE(freshOfGone.existsAsFile());
    for (const auto& file : leftBehind)
        EXPECT_FALSE(file.exists()) << file.getFileName() << " outlived its killed writer";
    EXPECT_EQ(versionIn(target), 1);
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    std::printf("40 kills left %d temporary files; one save removed them\n", leftBehind.size());
}

// The library's own save: the write lock a killed instance held is freed with it,
// and every save that returned before the kill is in the file.
TEST(CrashSafeSave, ALibrarySaveKilledAtAnyMomentKeepsEverySaveThatReturned)
{
    const TempHome home;
    const auto file = home.vantrelFolder().getChildFile(UserLibrary::kFileName);

    const int saveUs = microsecondsFor(
        [&](int i) {
            UserLibrary(file).save(UserLibrary::List::patterns, "Timing " + juce::String(i),
                                   "1bar|0+8:half:tape");
        });
    file.deleteFile();
    std::mt19937 random(1812);
    constexpr int kKills = 60;
    size_t kept = 0;
    for (int kill = 0; kill < kKills; ++kill)
    {
        const auto returned = killDuring(
            [&](int progress)
            {
                UserLibrary library(file);
                for (int i = 0;; ++i)
                {
                    if (!library.save(UserLibrary::List::patterns, juce::String::formatted("K%d-%d", kill, i),
                                      "1bar|0+8:half:tape"))
                        ::_exit(3);
                    report(progress, i);
                }
            },
            randomDelayUs(random, saveUs));
        const auto acked = returned.size();

        ASSERT_TRUE(UserFiles::readJson(file).isObject() || (kept == 0 && !file.exists()))
            << "after kill " << kill << " the library is not whole";
        const UserLibrary reread(file);
        const auto& entries = reread.entries(UserLibrary::List::patterns);
        ASSERT_GE(entries.size(), kept + acked) << "after kill " << kill;
        ASSERT_LE(entries.size(), kept + acked + 1) << "after kill " << kill;
        kept = entries.size();
    }
    EXPECT_GT(kept, static_cast<size_t>(kKills / 10));
    std::printf("%d kills, %zu entries kept\n", kKills, kept);

    // No lock outlives the instance that held it: the next save goes straight through.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    UserLibrary library(file);
    EXPECT_TRUE(library.save(UserLibrary::List::patterns, "After the kills", "1bar|0+8:half:tape"));
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 2000.0);
}

} // namespace
} // namespace vantrel
