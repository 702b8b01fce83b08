/*
 * Exercises the parts of the update check that need no server or message loop: parsing and
 * comparing version numbers, the strict scan of a version document, how applyDocument folds a
 * fetched text into the previous Cache, reading and writing the cache file, the environment
 * overrides for interval and address, and fetchDocument on local paths. Each test calls free
 * functions with literal inputs and compares the results with expected values. TempHome gives the
 * file tests a temporary home, and the cache test checks that Settings().cacheFile() lands in its
 * vantrel folder. ScopedEnv sets or clears one environment variable for the lifetime of a block.
 */
#include "temp_home.h"

#include "storage/UpdateCache.h"
#include "storage/UpdateChecker.h"
#include "storage/VersionDocument.h"
#include "storage/VersionNumber.h"

#include <gtest/gtest.h>

namespace vantrel::UpdateCheck
{
namespace
{

using test::ScopedEnv;
using test::TempHome;

TEST(VersionNumber, ComparesAgainstThePluginsVersion)
{
    // One row per comparison. The remote version is tested against the local one, and newer is the
    // expected result of isNewerVersion.
    struct Case
    {
        const char* remote;
        const char* local;
        bool newer;
    };
    // An unparsable remote or local text always gives false, so "garbage" locally never reports an
    // update. A leading "v" or "V" and surrounding spaces are accepted. A release is newer than a
    // pre-release of the same numbers, but "rc" is not counted newer than "beta" even though it
    // sorts after it alphabetically.
    const Case cases[] = {
        {"v0.1.1", "0.1.1", false},
        {" V0.1.2 ", "0.1.1", true},
        {"0.1.2-beta", "0.1.1", true},
        {"0.1.1.4", "0.1.1", false}, // four numbers: invalid
        {"0.2", "0.1.1", true},
        {"1", "0.1.1", true},
        {"0.1.0", "0.1.1", false},
        {"0.1.1", "0.1.1-beta", true}, // the release after its own pre-release
        {"0.1.1-rc", "0.1.1-beta", false},
        {"0.1.1+build7", "0.1.1", false}, // "+" is no pre-release
        {"0.1.1", "0.1.1+build7", false},
        {"", "0.1.1", false},
        {"v", "0.1.1", false},
        {"1..2", "0.1.1", false},
        {"1.a", "0.1.1", false},
        {"1.2.", "0.1.1", false},
        {"0.1.10000000", "0.1.1", true},   // grows past 1,000,000 only with its last digit
        {"0.1.100000000", "0.1.1", false}, // a digit after a value above 1,000,000
        {"2.0.0", "garbage", false},
    };
    // The message streams both texts, so a failing row names its own case.
    for (const auto& c : cases)
        EXPECT_EQ(isNewerVersion(c.remote, c.local), c.newer) << c.remote << " vs " << c.local;

    // A missing patch number reads as 0. "-alpha" sets preRelease, and the "+x" tail is accepted
    // without making it one.
    const auto v = parseVersion("v1.2-alpha+x");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->major, 1);
    EXPECT_EQ(v->minor, 2);
    EXPECT_EQ(v->patch, 0);
    EXPECT_TRUE(v->preRelease);
}

TEST(VersionDocument, ScanTakesKnownStringsAndSkipsEverythingElse)
{
    const auto scanned = scanVersionDocument(R"({
        "schema": {"nested": [1, {"version": "9.9.9"}]},
        "version": "1.2.0", "notes": "Faster \u00e9dition", "downloadUrl": "https://x.example/dl",
        "extra": [true, null, 1.5e3, "s"],
        "news": {"id": "n1", "text": "Hello", "url": "https://x.example/n", "ends": "2030-01-01", "more": {"id": "no"}}
    })");
    ASSERT_TRUE(scanned);
    const auto& doc = *scanned;
    EXPECT_TRUE(doc.hasVersion);
    EXPECT_EQ(doc.version, "1.2.0");
    // The literal is split after the two bytes because a hex escape runs on through any following
    // hex digit, and "d" is one.
    EXPECT_EQ(doc.notes, juce::String::fromUTF8("Faster \xc3\xa9"
                                                "dition"));
    EXPECT_EQ(doc.downloadUrl, "https://x.example/dl");
    EXPECT_EQ(doc.newsId, "n1");
    EXPECT_EQ(doc.newsText, "Hello");
    EXPECT_EQ(doc.newsUrl, "https://x.example/n");
    EXPECT_EQ(doc.newsEnds, "2030-01-01");

    // Values of the wrong type are skipped, not coerced.
    const auto typed = scanVersionDocument(R"({"version": 2, "notes": ["a"], "news": "text"})");
    ASSERT_TRUE(typed);
    EXPECT_FALSE(typed->hasVersion);
    EXPECT_TRUE(typed->notes.isEmpty());
    EXPECT_TRUE(typed->newsText.isEmpty());

    // Only a whole document is one: a cut, malformed or not-UTF-8 text gives nothing,
    // however much of it read well.
    for (const char* broken :
         {R"({"version": "1.3.0", "notes": "ok", "downloadUrl": )", R"({"version": "9.9.9", "notes": )",
          R"({"version": "1.3.0"} trailing)", R"({"version": "1.3.0"}{"version": "1.4.0"})",
          "{\"version\": \"1.4\", \"notes\": \"\xff\xfe\"}"})
        EXPECT_FALSE(scanVersionDocument(broken)) << broken;

    // Anything other than a JSON object at the top, including an empty text and a bare null, gives
    // no document at all.
    for (const char* notAnObject : {"", "[\"1.0\"]", "\"1.0\"", "<html>1.0</html>", "null"})
        EXPECT_FALSE(scanVersionDocument(notAnObject)) << notAnObject;
}

// Calls applyDocument with the previous cache, the fetched text, the local version and the current
// time in milliseconds. If the text does not scan, the result is the previous cache with only
// lastCheckedAtMs set to the new time, and an empty text counts as a failure too.
TEST(UpdateResult, ADocumentReplacesTheResultAndAFailureOnlyMovesTheCheckTime)
{
    Cache previous;
    previous.remoteVersion = "0.1.0";
    previous.newsId = "old";
    previous.lastCheckedAtMs = 5;

    const auto failed = applyDocument(previous, "{not json", "0.1.1", 1000);
    auto expected = previous;
    expected.lastCheckedAtMs = 1000;
    EXPECT_EQ(failed, expected);
    EXPECT_EQ(applyDocument(previous, "", "0.1.1", 1000), expected);

    const auto now = juce::Time(2026, 0, 1, 0, 0).toMilliseconds();
    const auto good = applyDocument(previous, R"({"version": "0.1.2-beta", "notes": "n",
        "downloadUrl": "http://insecure.example/dl",
        "news": {"id": "n2", "text": "Hi", "url": "http://insecure.example", "ends": "2027-03-01T12:00:00Z"}})",
                                    "0.1.1", now);
    // "0.1.2-beta" is newer than "0.1.1" because the numbers decide first and the pre-release mark
    // only matters at equal numbers.
    EXPECT_TRUE(good.updateAvailable);
    EXPECT_EQ(good.remoteVersion, "0.1.2-beta");
    EXPECT_EQ(good.notes, "n");
    EXPECT_TRUE(good.downloadUrl.isEmpty()) << "only https download links are kept";
    EXPECT_TRUE(good.newsUrl.isEmpty()) << "only https news links are kept";
    EXPECT_EQ(good.newsEndsMs, juce::Time::fromISO8601("2027-03-01T12:00:00Z").toMilliseconds());
    EXPECT_TRUE(good.hasCurrentNews(now));
    // hasCurrentNews is false at exactly newsEndsMs, so the end time itself is excluded.
    EXPECT_FALSE(good.hasCurrentNews(good.newsEndsMs));
    EXPECT_EQ(good.lastCheckedAtMs, now);
    // downloadAddress uses downloadUrl only while an update is available and the link survived the
    // https filter. Otherwise it returns Settings::downloadPage(), as the next two checks show.
    EXPECT_EQ(downloadAddress(good), Settings::downloadPage()) << "no usable address: the maker's page";
    auto secure = good;
    secure.downloadUrl = "https://vantrel.example/get/0.1.2";
    EXPECT_EQ(downloadAddress(secure), "https://vantrel.example/get/0.1.2");
    secure.updateAvailable = false;
    EXPECT_EQ(downloadAddress(secure), Settings::downloadPage());

    // Equal versions are not newer. A news item without "ends" gets newsEndsMs 0, which is never
    // in the future.
    const auto noEnd =
        applyDocument(previous, R"({"version": "0.1.1", "news": {"id": "n3", "text": "Hi"}})", "0.1.1", now);
    EXPECT_FALSE(noEnd.updateAvailable);
    EXPECT_EQ(noEnd.newsEndsMs, 0);
    EXPECT_FALSE(noEnd.hasCurrentNews(now)) << "a news item without an end never shows";
}

// A document's texts are kept to a length a person reads, cut between characters; a
// link is refused, never cut. A hand-edited cache file is held to the same lengths.
TEST(UpdateResult, TextsAreCutToAReadableLengthAndLongLinksRefused)
{
    // Builds a string of count copies of unit, used to make texts far past the length limit.
    const auto longText = [](const char* unit, int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += unit;
        return s;
    };
    const auto accents = longText("\xc3\xa9", 450000); // 900 KB of two-byte characters
    // The link is longer than kMaxTextLength, so if it were cut it would still look valid; the
    // check below requires it to be dropped.
    const auto link = "https://x.example/" + longText("a", kMaxTextLength);
    const auto doc = R"({"version": ")" + longText("9", 5000) + R"(", "notes": ")" + longText("n", 5000) +
                     R"(", "downloadUrl": ")" + link + R"(", "news": {"id": ")" + longText("i", 5000) +
                     R"(", "text": ")" + accents + R"(", "url": ")" + link + R"(", "ends": "2099-01-01"}})";
    // Each of the four texts is kept at exactly kMaxTextLength characters, not bytes.
    const auto result = applyDocument({}, doc, "0.1.1", 1);
    for (const auto* text : {&result.remoteVersion, &result.notes, &result.newsId, &result.newsText})
        EXPECT_EQ(text->length(), kMaxTextLength);
    // Each accent takes two bytes, so kMaxTextLength characters span kMaxTextLength*2 bytes. This
    // proves the cut falls between characters.
    EXPECT_EQ(result.newsText, juce::String::fromUTF8(accents.data(), kMaxTextLength * 2));
    EXPECT_EQ(result.downloadUrl, "");
    EXPECT_EQ(result.newsUrl, "");

    TempHome home;
    auto edited = result;
    // Writes the uncut text straight into the cache file through toVar, as a hand edit would.
    // loadCache must then apply the same cut to equal result.
    edited.newsText = juce::String::fromUTF8(accents.data(), static_cast<int>(accents.size()));
    const auto file = Settings().cacheFile();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText(juce::JSON::toString(edited.toVar())));
    EXPECT_EQ(loadCache(file), result);
}

// Checks the cache file's location and that a missing file loads as a default Cache. It then
// checks a save-and-load round trip and the exact key order in the file.
TEST(UpdateCache, FileHoldsExactlyTheNineKeysAndBadFilesReadEmpty)
{
    TempHome home;
    const auto file = Settings().cacheFile();
    EXPECT_EQ(file, home.vantrelFolder().getChildFile("update_check.json"));
    EXPECT_EQ(loadCache(file), Cache());

    Cache c;
    // The value is above the 32-bit range, so the round trip proves the time is stored and read
    // back as a 64-bit integer.
    c.lastCheckedAtMs = 1765000000123;
    c.updateAvailable = true;
    c.remoteVersion = "1.0";
    c.notes = "line\n\"two\"";
    c.downloadUrl = "https://vantrel.example/dl";
    c.newsId = "id";
    c.newsText = "text";
    c.newsUrl = "https://vantrel.example/n";
    c.newsEndsMs = 1900000000000;
    ASSERT_TRUE(saveCache(file, c));
    EXPECT_EQ(loadCache(file), c);

    auto parsed = juce::JSON::parse(file);
    juce::StringArray keys;
    for (const auto& p : parsed.getDynamicObject()->getProperties())
        keys.add(p.name.toString());
    EXPECT_EQ(keys.joinIntoString(","), "lastCheckedAtMs,updateAvailable,remoteVersion,notes,downloadUrl,"
                                        "newsId,newsText,newsUrl,newsEndsMs");

    // A key of the wrong type rejects the whole file, not just that key: "soon" for
    // lastCheckedAtMs still reads back as an empty Cache.
    for (const char* bad : {"", "{", "[]", "{\"lastCheckedAtMs\": \"soon\"}"})
    {
        file.replaceWithText(bad);
        EXPECT_EQ(loadCache(file), Cache()) << bad;
    }
}

// checkIntervalMs builds the variable name from the given prefix. An unset, empty or blank value
// gives kDefaultIntervalMs. Text that does not parse, or a negative number, gives 0, which is not
// the same as the default. Surrounding spaces are trimmed.
TEST(UpdateSettings, EnvironmentOverridesIntervalAndAddress)
{
    struct Case
    {
        const char* value; // nullptr: unset
        juce::int64 interval;
    };
    const Case cases[] = {{nullptr, kDefaultIntervalMs},
                          {"", kDefaultIntervalMs},
                          {"  ", kDefaultIntervalMs},
                          {"0", 0},
                          {"abc", 0},
                          {"-5", 0},
                          {" 60000 ", 60000}};
    for (const auto& c : cases)
    {
        ScopedEnv env("VANTREL_UPDATE_CHECK_INTERVAL_MS", c.value);
        EXPECT_EQ(checkIntervalMs("VANTREL"), c.interval) << (c.value ? c.value : "(unset)");
    }

    {
        // documentAddress trims the override, and the override wins over the address passed in.
        ScopedEnv env("VANTREL_VERSION_URL", "  file:///tmp/v.json ");
        EXPECT_EQ(documentAddress("VANTREL", "https://vantrel.example/vantrel/version.json"),
                  "file:///tmp/v.json");
    }
    ScopedEnv unset("VANTREL_VERSION_URL", nullptr);
    EXPECT_EQ(documentAddress("VANTREL", "https://a.example/v.json"), "https://a.example/v.json");
    // The built-in address uses https, and the local version is the plug-in's own version string.
    EXPECT_TRUE(Settings().url.startsWith("https://"));
    EXPECT_EQ(Settings().version, JucePlugin_VersionString);
}

// fetchDocument reads a local file given as an absolute path or as a file address, including one
// with spaces encoded as %20. A missing file, an unsupported scheme such as ftp, or a relative
// path gives an empty text.
TEST(FetchDocument, ReadsLocalFilesByPathOrFileAddress)
{
    TempHome home;
    const auto doc = home.home().getChildFile("my docs/version.json");
    doc.getParentDirectory().createDirectory();
    doc.replaceWithText("{\"version\": \"3.0\"}");

    EXPECT_EQ(fetchDocument(doc.getFullPathName()), "{\"version\": \"3.0\"}");
    EXPECT_EQ(fetchDocument(juce::URL(doc).toString(false)), "{\"version\": \"3.0\"}");
    EXPECT_EQ(fetchDocument("file://" + doc.getFullPathName().replace(" ", "%20")), "{\"version\": \"3.0\"}");
    EXPECT_EQ(fetchDocument(doc.getFullPathName() + ".missing"), "");
    EXPECT_EQ(fetchDocument("ftp://127.0.0.1/version.json"), "");
    EXPECT_EQ(fetchDocument("version.json"), "") << "a relative path names no file";
}

} // namespace
} // namespace vantrel::UpdateCheck
