/*
 * Tests the per-user settings store: the folder that follows $HOME, whole-file replacement,
 * loading and clamping the scale, the notices object and its allowed keys, the choice between tip
 * and news, and two processes writing at once. Each test first makes a TempHome, so UserFiles and
 * UiSettings resolve to a fresh folder. settingsFile and writeFile prepare the file before a
 * UiSettings is built, because the object reads the file when it is constructed. Building a second
 * UiSettings on the same file stands in for the next process and shows what was really written to
 * disk.
 */
#include "temp_home.h"

#include "storage/Notices.h"
#include "storage/UiSettings.h"
#include "storage/UserFiles.h"

#include "processes_at_once.h"

#include <gtest/gtest.h>

namespace vantrel
{
namespace
{

using test::TempHome;

juce::File settingsFile(const TempHome& home)
{
    return home.vantrelFolder().getChildFile(UiSettings::kFileName);
}

// The ASSERT returns from this helper only, not from the calling test.
void writeFile(const juce::File& f, const juce::String& text)
{
    f.getParentDirectory().createDirectory();
    ASSERT_TRUE(f.replaceWithText(text));
}

TEST(UserFiles, FolderFollowsHomeAndWritesReplaceWholeFiles)
{
    TempHome home;
    EXPECT_EQ(UserFiles::folder(), home.vantrelFolder());

    const auto target = home.vantrelFolder().getChildFile("x.json");
    EXPECT_TRUE(UserFiles::replaceWithText(target, "{\"a\": 1}"));
    EXPECT_TRUE(UserFiles::replaceWithText(target, "{}"));
    EXPECT_EQ(target.loadFileAsString(), "{}");
    // No temporary file is left beside the target.
    EXPECT_EQ(home.vantrelFolder().getNumberOfChildFiles(juce::File::findFiles, "*"), 1);

    // A folder that cannot be written keeps the old file and reports the failure.
    {
        // A read-only folder and a one-byte file size limit together make the replace fail even
        // when run as root. The scope ends before the checks so the folder can be read and later
        // deleted.
        test::ScopedWriteFailure failure(home.vantrelFolder());
        EXPECT_FALSE(UserFiles::replaceWithText(target, "{\"lost\": true}"));
    }
    EXPECT_EQ(target.loadFileAsString(), "{}");
    EXPECT_EQ(home.vantrelFolder().getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
}

TEST(UiSettings, ScaleIsReadAndClampedOnLoad)
{
    struct Case
    {
        const char* file; // nullptr: no file
        float scale;
    };
    // 2 clamps to 1.5 and 0.5 to 0.75, and a non-number scale also gives 0.75. A missing key,
    // broken JSON, an empty file, a non-object root or no file at all give the default 1.0.
    const Case cases[] = {
        {"{\"scale\": 2}", 1.5f},
        {"{\"scale\": 0.5}", 0.75f},
        {"{\"scale\": \"big\"}", 0.75f},
        {"{\"scale\": 1.25}", 1.25f},
        {"{}", 1.0f},
        {"{\"scale\": 1.25", 1.0f},
        {"", 1.0f},
        {"[1.25]", 1.0f},
        {nullptr, 1.0f},
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh home, so no file is left over from the case before.
        TempHome home;
        if (c.file != nullptr)
            writeFile(settingsFile(home), c.file);
        UiSettings settings(settingsFile(home));
        EXPECT_FLOAT_EQ(settings.getScale(), c.scale) << (c.file ? c.file : "(no file)");
        // The notices are an object even when there was no file to load.
        EXPECT_TRUE(settings.getNotices().getDynamicObject() != nullptr);
    }
}

TEST(UiSettings, SetScaleClampsAndWritesAtOnce)
{
    TempHome home;
    UiSettings settings(settingsFile(home));
    settings.setScale(2.0f);
    EXPECT_FLOAT_EQ(settings.getScale(), 1.5f);
    // A new object reads 1.5 from disk, so setScale wrote the file without a call to save.
    EXPECT_FLOAT_EQ(UiSettings(settingsFile(home)).getScale(), 1.5f);

    settings.setScale(1.25f);
    const auto written = juce::JSON::parse(settingsFile(home));
    EXPECT_EQ(static_cast<double>(written["scale"]), 1.25);
    EXPECT_TRUE(written["notices"].getDynamicObject() != nullptr);

    // NaN becomes the lower bound 0.75, not NaN and not the default 1.0.
    settings.setScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(settings.getScale(), 0.75f);
}

TEST(UiSettings, NoticesSurviveAFreshLoadAndUnknownKeysAreKept)
{
    TempHome home;
    writeFile(settingsFile(home),
              R"({"scale": 1.25, "notices": {"news": true, "later": [1, {"x": 2}]}, "window": "kept"})");
    {
        UiSettings settings(settingsFile(home));
        EXPECT_TRUE(settings.setNotice("tips", false));
    }

    UiSettings fresh(settingsFile(home)); // as the next process would load it
    const auto notices = fresh.getNotices();
    EXPECT_FALSE(Notices::isOn(notices, "tips"));
    EXPECT_TRUE(Notices::isOn(notices, "news"));
    // An unknown nested value under "later" comes back unchanged.
    EXPECT_EQ(juce::JSON::toString(notices["later"], true), "[1, {\"x\": 2}]");
    EXPECT_FLOAT_EQ(fresh.getScale(), 1.25f);
    // A top-level key the settings do not use is written back as well.
    EXPECT_EQ(juce::JSON::parse(settingsFile(home))["window"].toString(), "kept");

    // The copy handed out is deep: changing it leaves the settings alone.
    notices.getDynamicObject()->setProperty("tips", true);
    EXPECT_FALSE(Notices::isOn(fresh.getNotices(), "tips"));
}

TEST(UiSettings, SetNoticeAcceptsOnlyTheNoticeKeysAndPlainValues)
{
    TempHome home;
    UiSettings settings(settingsFile(home));

    // "theme" is not a notice key, and an array or a void value is refused as a notice value.
    EXPECT_FALSE(settings.setNotice("theme", "dark"));
    EXPECT_FALSE(settings.setNotice("tips", juce::var(juce::Array<juce::var>{1, 2})));
    EXPECT_FALSE(settings.setNotice("tips", juce::var()));
    EXPECT_FALSE(settingsFile(home).exists()) << "a refused notice must not write the file";
    EXPECT_FALSE(settings.getNotices().hasProperty("theme"));

    // Integers and strings are accepted for notice keys.
    EXPECT_TRUE(settings.setNotice("tipIndex", 3));
    EXPECT_TRUE(settings.setNotice("tipDay", "2025-6-1"));
    EXPECT_TRUE(settings.setNotice("dismissed", juce::String::repeatedString("n", 300)));
    // A 300-character text is cut to 200 characters, both in memory and in the file.
    EXPECT_EQ(settings.getNotices()["dismissed"].toString().length(), 200);

    const auto written = juce::JSON::parse(settingsFile(home))["notices"];
    EXPECT_EQ(static_cast<int>(written["tipIndex"]), 3);
    EXPECT_EQ(written["tipDay"].toString(), "2025-6-1");
    EXPECT_EQ(written["dismissed"].toString().length(), 200);
}

TEST(UiSettings, AFailedWriteKeepsTheChangeInMemoryAndTheOldFile)
{
    TempHome home;
    writeFile(settingsFile(home), "{\"scale\": 1.25}");
    UiSettings settings(settingsFile(home));
    {
        test::ScopedWriteFailure failure(home.vantrelFolder());
        // The change lands in memory even though writing it fails.
        settings.setScale(0.75f);
        EXPECT_FALSE(settings.save());
    }
    EXPECT_FLOAT_EQ(settings.getScale(), 0.75f);
    // The old file is left byte for byte as it was.
    EXPECT_EQ(settingsFile(home).loadFileAsString(), "{\"scale\": 1.25}");
}

TEST(UiSettings, SharedCopyLoadsOnceFromThePerUserFolder)
{
    TempHome home;
    writeFile(settingsFile(home), "{\"scale\": 1.5}");
    auto& shared = UiSettings::shared();
    // Two calls return the same address, so there is only one instance. Its file and scale come
    // from the temporary home set up above.
    EXPECT_EQ(&shared, &UiSettings::shared());
    EXPECT_EQ(shared.getFile(), settingsFile(home));
    EXPECT_FLOAT_EQ(shared.getScale(), 1.5f);
}

TEST(Notices, TipOfTheDayIsPickedOncePerDayAndCycles)
{
    TempHome home;
    UiSettings settings(settingsFile(home));
    // juce::Time counts months from 0, so 5 is June.
    const juce::Time day1(2025, 5, 1, 10, 0); // 1 June 2025, local time
    const juce::Time day2(2025, 5, 2, 9, 0);

    EXPECT_EQ(Notices::dayText(day1), "2025-6-1");
    // The first pick gives tip 0. A second call on the same day gives nothing. The next day moves
    // to tip 1 and stores that day.
    EXPECT_EQ(settings.pickTipOfTheDay(day1), std::optional<int>(0));
    EXPECT_EQ(settings.pickTipOfTheDay(day1), std::nullopt) << "a second page on the same day shows no tip";
    EXPECT_EQ(settings.pickTipOfTheDay(day2), std::optional<int>(1));
    EXPECT_EQ(UiSettings(settingsFile(home)).getNotices()["tipDay"].toString(), "2025-6-2");

    // After the last tip the index wraps to 0. The stored day is set back so that day2 counts as a
    // new day.
    settings.setNotice("tipIndex", Notices::kTipCount - 1);
    settings.setNotice("tipDay", "2000-1-1");
    EXPECT_EQ(settings.pickTipOfTheDay(day2), std::optional<int>(0));

    settings.setNotice("tipIndex", "seven");
    settings.setNotice("tipDay", "2000-1-1");
    EXPECT_EQ(settings.pickTipOfTheDay(day2), std::optional<int>(0)) << "a non-integer index counts as -1";

    // With tips switched off, no tip is picked even on a new day.
    settings.setNotice("tips", false);
    settings.setNotice("tipDay", "2000-1-1");
    EXPECT_EQ(settings.pickTipOfTheDay(day2), std::nullopt);

    // Indices out of range still map to a valid tip.
    EXPECT_EQ(Notices::tipAfter(-3), 12);
    EXPECT_EQ(Notices::tipAfter(27), 0);
}

TEST(Notices, NewsGoesBeforeTheTipUnlessOffOrDismissed)
{
    auto notices = juce::var(new juce::DynamicObject());
    using K = Notices::Kind;
    // With an empty notices object, news wins whenever it is offered. Without news, a tip shows
    // only if the last argument allows it.
    EXPECT_EQ(Notices::choose(notices, true, "n1", true), K::news);
    EXPECT_EQ(Notices::choose(notices, false, "n1", true), K::tip);
    EXPECT_EQ(Notices::choose(notices, false, "n1", false), K::none);

    // Dismissing "n1" hides only that item; "n2" still shows.
    notices.getDynamicObject()->setProperty("dismissed", Notices::dismissedValue("n1"));
    EXPECT_EQ(Notices::choose(notices, true, "n1", true), K::tip);
    EXPECT_EQ(Notices::choose(notices, true, "n2", false), K::news) << "another news item shows again";

    notices.getDynamicObject()->setProperty("news", false);
    notices.getDynamicObject()->setProperty("tips", false);
    EXPECT_EQ(Notices::choose(notices, true, "n2", true), K::none);
}

// Two processes (two hosts) changing different settings at the same moment, many
// times, each from a copy loaded before the other's changes: every change re-reads
// the file under the write lock, so neither process's last change is lost.
TEST(UiSettings, TwoProcessesChangingSettingsAtTheSameMomentLoseNothing)
{
    TempHome home;
    const auto file = settingsFile(home);
    constexpr int kTrials = 20;
    constexpr float kScales[] = {0.8f, 1.25f, 1.5f};
    int lost = 0;
    for (int trial = 0; trial < kTrials; ++trial)
    {
        // Each trial starts with no file.
        file.deleteFile();
        const auto codes =
            test::runAtOnce(2,
                            [&](int c, const auto& waitForStart)
                            {
                                // Each child loads before waitForStart, so both begin from the
                                // same empty state, each unaware of the other's changes.
                                UiSettings settings(file); // before the other changes anything
                                waitForStart();
                                for (int i = 0; i < 3; ++i)
                                {
                                    // Child 0 changes only the scale, and child 1 only the
                                    // "dismissed" notice, so each final value can only come from
                                    // one child.
                                    if (c == 0)
                                        settings.setScale(kScales[i]);
                                    else
                                        settings.setNotice("dismissed", "notice " + juce::String(i));
                                }
                                return 0;
                            });
        // Both children must exit with 0.
        EXPECT_EQ(codes, (std::vector<int>{0, 0}));
        const UiSettings after(file);
        // A trial counts as a loss if the final scale is not 1.5 or the final notice is not
        // "notice 2".
        lost += after.getScale() == kScales[2] ? 0 : 1;
        lost += after.getNotices()["dismissed"].toString() == "notice 2" ? 0 : 1;
    }
    EXPECT_EQ(lost, 0) << "changes lost over " << kTrials << " trials";
}

} // namespace
} // namespace vantrel
