/*
 * Runs Checker end to end against a LocalHttpServer and against a local file. Each test serves
 * prepared responses, builds a Checker with an Owner broadcaster and a Settings whose url points
 * at the server, calls requestUpdateCheck, and runs the message loop until getResult changes. The
 * fixture clears both environment overrides, sets no_proxy so requests reach the local server
 * directly, and gives each test its own temporary home so cache files never carry over between
 * tests. Results are compared with what loadCache reads back, which ties the in-memory result, the
 * cache file and the owner's change messages together.
 */
#include "local_http_server.h"
#include "temp_home.h"

#include "storage/UpdateChecker.h"
#include "support/message_loop.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdio>

namespace vantrel::UpdateCheck
{
namespace
{

using test::LocalHttpServer;
using test::ScopedEnv;
using test::TempHome;

// The news end date is far ahead, so hasCurrentNews stays true when checked against the current
// time.
constexpr const char* kGoodDocument = R"({"version": "0.2.0", "notes": "New modes",
    "downloadUrl": "https://vantrel.example/download",
    "news": {"id": "n7", "text": "Sale", "url": "https://vantrel.example/sale", "ends": "2099-01-01T00:00:00Z"}})";

// The checker's owner in the plug-in is the processor; here a broadcaster that
// counts the change messages it sends.
struct Owner : juce::ChangeBroadcaster, juce::ChangeListener
{
    // Registers itself as its own listener, so every change message it broadcasts is counted once
    // the message loop delivers it.
    Owner() { addChangeListener(this); }
    ~Owner() override { removeChangeListener(this); }
    // Runs on the message thread, asynchronously after sendChangeMessage, so the count only grows
    // while the loop is pumped.
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

class UpdateCheckerTest : public ::testing::Test
{
protected:
    // Runs the dispatch loop for the given milliseconds so that queued asynchronous messages, such
    // as change broadcasts, are delivered.
    void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    // Starts from the default Settings and changes only url, so the local version and the deadline
    // keep their defaults.
    Settings settingsFor(const juce::String& url) const
    {
        Settings s;
        s.url = url;
        return s;
    }

    // Members are built in declaration order and destroyed in reverse, so the JUCE initialiser is
    // up before the server and owner and outlives them.
    juce::ScopedJuceInitialiser_GUI juce;
    TempHome home;
    ScopedEnv noUrlOverride{"VANTREL_VERSION_URL", nullptr};
    ScopedEnv noIntervalOverride{"VANTREL_UPDATE_CHECK_INTERVAL_MS", nullptr};
    // A proxy set for the machine must not stand between the checker and the local server.
    ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    ScopedEnv noProxyUpper{"NO_PROXY", "127.0.0.1,localhost"};
    LocalHttpServer server;
    Owner owner;
};

TEST_F(UpdateCheckerTest, AForcedCheckFetchesOverHttpCachesAndReportsOnTheMessageThread)
{
    server.serve("/vantrel/version.json", {200, kGoodDocument});
    Checker checker(owner, settingsFor(server.url("/vantrel/version.json")));

    const auto before = juce::Time::currentTimeMillis();
    // A forced request starts at once, regardless of the interval, and isRunning is already true
    // when the call returns.
    checker.requestUpdateCheck(true);
    EXPECT_TRUE(checker.isRunning());
    // The fresh home has no cache, so lastCheckedAtMs stays 0 until the first result arrives.
    ASSERT_TRUE(vantrel::test::runMessagesUntil([&] { return checker.getResult().lastCheckedAtMs != 0; }));
    pump(20); // let the owner's change message arrive

    const auto& r = checker.getResult();
    EXPECT_TRUE(r.updateAvailable);
    EXPECT_EQ(r.remoteVersion, "0.2.0");
    EXPECT_EQ(r.downloadUrl, "https://vantrel.example/download");
    EXPECT_EQ(r.newsId, "n7");
    EXPECT_EQ(r.newsUrl, "https://vantrel.example/sale");
    EXPECT_TRUE(r.hasCurrentNews(juce::Time::currentTimeMillis()));
    EXPECT_GE(r.lastCheckedAtMs, before);
    EXPECT_FALSE(checker.isRunning());
    EXPECT_GE(owner.changes, 2) << "the request and the result each broadcast";

    // The request must ask for JSON in its Accept header.
    EXPECT_NE(juce::String(server.lastRequest()).indexOfIgnoreCase("Accept: application/json"), -1);
    EXPECT_EQ(loadCache(Settings().cacheFile()), r) << "the cache file holds what the owner shows";

    // A second checker (another instance) starts from the cached result.
    Owner other;
    // A new Checker loads the cache file when it is constructed, so getResult matches before any
    // request is made.
    Checker second(other, settingsFor(server.url("/vantrel/version.json")));
    EXPECT_EQ(second.getResult(), r);
}

TEST_F(UpdateCheckerTest, FailedFetchesKeepThePreviousResultButMoveTheCheckTime)
{
    Cache previous;
    previous.remoteVersion = "0.1.5";
    previous.updateAvailable = true;
    previous.lastCheckedAtMs = 1000;
    saveCache(Settings().cacheFile(), previous);

    // These three cases cover a truncated document, an error status whose body is a valid document
    // and is still ignored, and a path the server does not know.
    server.serve("/broken.json", {200, R"({"notes": "half", "version": )"});
    server.serve("/error.json", {500, kGoodDocument});
    for (const char* path : {"/broken.json", "/error.json", "/missing.json"})
    {
        // Each Checker loads the cache fresh. After the first iteration that cache already holds
        // the moved check time, which is why last is read from the Checker.
        Checker checker(owner, settingsFor(server.url(path)));
        const auto last = checker.getResult().lastCheckedAtMs;
        checker.requestUpdateCheck(true);
        ASSERT_TRUE(
            vantrel::test::runMessagesUntil([&] { return checker.getResult().lastCheckedAtMs != last; }))
            << path;
        EXPECT_EQ(checker.getResult().remoteVersion, "0.1.5") << path;
        EXPECT_TRUE(checker.getResult().updateAvailable) << path;
        EXPECT_GT(checker.getResult().lastCheckedAtMs, 1000) << path;
    }
}

TEST_F(UpdateCheckerTest, ASlowServerStillAnswersAndTheUrlOverrideWins)
{
    // The third value delays the answer by 400 ms, and the check must still complete.
    server.serve("/slow.json", {200, kGoodDocument, 400});
    ScopedEnv url("VANTREL_VERSION_URL", server.url("/slow.json").c_str());
    // The environment variable wins over settings.url, so this address is never contacted.
    Checker checker(owner, settingsFor("https://vantrel.example/never-used.json"));
    checker.requestUpdateCheck(true);
    ASSERT_TRUE(
        vantrel::test::runMessagesUntil([&] { return checker.getResult().remoteVersion == "0.2.0"; }));
}

TEST_F(UpdateCheckerTest, StoppingCancelsARequestTheServerNeverAnswers)
{
    // The fourth value makes the server hold the request without ever answering.
    server.serve("/hang.json", {200, "", 0, true});
    auto checker = std::make_unique<Checker>(owner, settingsFor(server.url("/hang.json")));
    checker->requestUpdateCheck(true);
    ASSERT_TRUE(vantrel::test::runMessagesUntil([&] { return server.requestCount() == 1; }));

    const auto t0 = juce::Time::getMillisecondCounter();
    // Destroying the checker must cancel the pending request within 3 s, instead of waiting for a
    // reply that never comes.
    checker.reset(); // the owner goes away mid-check
    EXPECT_LT(juce::Time::getMillisecondCounter() - t0, 3000u);
    pump(50);
    // The home is fresh, so no cache file existed before. Its absence proves the stopped check
    // saved nothing.
    EXPECT_FALSE(Settings().cacheFile().exists()) << "a stopped check writes nothing";
}

TEST_F(UpdateCheckerTest, OneCheckAtATimeAndRequestsAfterStopOnlyBroadcast)
{
    server.serve("/v.json", {200, kGoodDocument, 300});
    Checker checker(owner, settingsFor(server.url("/v.json")));
    checker.requestUpdateCheck(true);
    // A second forced request while the first is running starts no second fetch, as requestCount
    // confirms.
    checker.requestUpdateCheck(true);
    ASSERT_TRUE(vantrel::test::runMessagesUntil([&] { return checker.getResult().lastCheckedAtMs != 0; }));
    pump(100);
    EXPECT_EQ(server.requestCount(), 1);

    checker.stop();
    const int changes = owner.changes;
    // After stop, a request sends exactly one change message and fetches nothing.
    checker.requestUpdateCheck(true);
    EXPECT_FALSE(checker.isRunning());
    pump(50);
    EXPECT_EQ(owner.changes, changes + 1);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(UpdateCheckerTest, UnforcedRequestsFollowTheInterval)
{
    server.serve("/v.json", {200, kGoodDocument});
    const auto now = juce::Time::currentTimeMillis();
    struct Case
    {
        const char* interval;     // environment value, nullptr: unset (one day)
        juce::int64 checkedAgoMs; // negative: the cache lies in the future
        bool checks;
    };
    // Unset means one day: a check an hour ago is skipped and one 25 hours ago is not. A check
    // time in the future triggers a check. A value of "0" or "abc" gives an interval of 0, so
    // every request checks. "600000" is ten minutes, so a check one minute ago is skipped.
    const Case cases[] = {
        {nullptr, 60 * 60 * 1000, false}, // checked an hour ago
        {nullptr, 25 * 60 * 60 * 1000, true},
        {nullptr, -10 * 60 * 1000, true}, // the clock was moved back
        {"0", 1, true},
        {"abc", 1, true},
        {"600000", 60 * 1000, false},
    };
    for (const auto& c : cases)
    {
        ScopedEnv interval("VANTREL_UPDATE_CHECK_INTERVAL_MS", c.interval);
        Cache cached;
        cached.lastCheckedAtMs = now - c.checkedAgoMs;
        saveCache(Settings().cacheFile(), cached);

        // The server lives for the whole test, so only the difference in its request count belongs
        // to this case.
        const int requestsBefore = server.requestCount();
        Checker checker(owner, settingsFor(server.url("/v.json")));
        checker.requestUpdateCheck(false);
        if (c.checks)
            ASSERT_TRUE(vantrel::test::runMessagesUntil(
                [&] { return checker.getResult().remoteVersion == "0.2.0"; }));
        else
            EXPECT_FALSE(checker.isRunning());
        EXPECT_EQ(server.requestCount() - requestsBefore, c.checks ? 1 : 0)
            << (c.interval ? c.interval : "(unset)") << " " << c.checkedAgoMs;
    }

    // No cache at all: the first unforced request checks.
    Settings().cacheFile().deleteFile();
    Checker checker(owner, settingsFor(server.url("/v.json")));
    checker.requestUpdateCheck(false);
    EXPECT_TRUE(vantrel::test::runMessagesUntil([&] { return checker.getResult().lastCheckedAtMs != 0; }));
}

TEST_F(UpdateCheckerTest, ALocalFileAddressIsReadFromDisk)
{
    const auto doc = home.home().getChildFile("version.json");
    doc.replaceWithText(
        R"({"version": "v0.1.1", "news": {"id": "x", "text": "Hi", "url": "http://a.example"}})");
    // The document is read from disk. remoteVersion keeps the "v" as written, the http news link
    // is dropped, and news without an end never counts as current.
    Checker checker(owner, settingsFor(juce::URL(doc).toString(false)));
    checker.requestUpdateCheck(true);
    ASSERT_TRUE(vantrel::test::runMessagesUntil([&] { return checker.getResult().lastCheckedAtMs != 0; }));
    EXPECT_EQ(checker.getResult().remoteVersion, "v0.1.1");
    EXPECT_FALSE(checker.getResult().updateAvailable);
    EXPECT_EQ(checker.getResult().newsText, "Hi");
    EXPECT_TRUE(checker.getResult().newsUrl.isEmpty());
    EXPECT_FALSE(checker.getResult().hasCurrentNews(juce::Time::currentTimeMillis()));
}

} // namespace
} // namespace vantrel::UpdateCheck

namespace vantrel::UpdateCheck
{
namespace
{

// A redirect may not take the check off https, and no server holds it past its deadline:
// either way the check fails as any failed check does, keeping the previous result.
TEST_F(UpdateCheckerTest, RedirectsOffHttpsAndFetchesPastTheDeadlineAreFailedChecks)
{
    // Every case should leave this cache as it is, apart from the check time.
    Cache previous;
    previous.remoteVersion = "0.1.5";
    previous.downloadUrl = "https://vantrel.example/get";
    previous.updateAvailable = true;
    previous.lastCheckedAtMs = 1000;
    saveCache(Settings().cacheFile(), previous);

    const auto good = server.url("/good.json");
    server.serve("/good.json", {200, kGoodDocument});
    // Redirects to an absolute http address on the same server.
    LocalHttpServer::Document toHttp{302, ""};
    toHttp.location = good;
    server.serve("/to-http.json", toHttp);
    // A path-only Location resolves against the http address it came from, so it also leaves
    // https.
    LocalHttpServer::Document relative{301, ""};
    relative.location = "/good.json"; // stays on http: refused as well
    server.serve("/relative.json", relative);
    // 200 bytes a second, above curl's low-speed limit: 20 s for the whole text.
    LocalHttpServer::Document trickle{200, std::string(4000, ' ') + kGoodDocument};
    trickle.trickleMs = 5;
    server.serve("/trickle.json", trickle);

    for (const char* path : {"/to-http.json", "/relative.json", "/trickle.json"})
    {
        // The previous iteration moved the check time, so the cache is written back before each
        // case.
        saveCache(Settings().cacheFile(), previous);
        auto settings = settingsFor(server.url(path));
        // A 1 s deadline, so the trickle case fails well before the 20 s the whole text would
        // take.
        settings.deadlineMs = 1000;
        Checker checker(owner, settings);
        const auto t0 = juce::Time::getMillisecondCounter();
        checker.requestUpdateCheck(true);
        ASSERT_TRUE(vantrel::test::runMessagesUntil(
            [&] { return checker.getResult().lastCheckedAtMs != 1000; }, 10000))
            << path;
        const auto took = juce::Time::getMillisecondCounter() - t0;
        EXPECT_LT(took, 4000u) << path << " took " << took << " ms";
        // Prints the time each failure took to the test log.
        std::printf("%s: failed check after %u ms\n", path, static_cast<unsigned>(took));
        auto expected = previous;
        expected.lastCheckedAtMs = checker.getResult().lastCheckedAtMs;
        EXPECT_EQ(checker.getResult(), expected) << path;
    }
    const auto t0 = juce::Time::getMillisecondCounter();
    // The third argument is the deadline in milliseconds, and a fetch cut by it returns an empty
    // text.
    EXPECT_EQ(fetchDocument(server.url("/trickle.json"), {}, 1000), "");
    // The trickle keeps the connection alive, so only the deadline can end it; stopping well
    // before 1 s would mean some other limit cut it.
    EXPECT_GE(juce::Time::getMillisecondCounter() - t0, 900u)
        << "the trickle is cut by the deadline, not before";
    EXPECT_EQ(fetchDocument(server.url("/to-http.json")), "") << "the default deadline refuses it too";
    // Only redirects are held to https. The first address may be http.
    EXPECT_NE(fetchDocument(good), "") << "the first address may be http (a test's or a setting's)";
}

TEST(RedirectTarget, ResolvesAgainstTheAddressItCameFrom)
{
    // An absolute target is returned as it is, even on http; the refusal happens in the fetch. A
    // target starting with "//" takes the scheme of the address it came from. A target starting
    // with "/" keeps the host. A bare name replaces the last path segment and drops the query. A
    // host without a path gets a "/" before the name, and a port is kept.
    const juce::String from = "https://a.example/dir/v.json?x=1";
    EXPECT_EQ(redirectTarget(from, "https://b.example/w.json"), "https://b.example/w.json");
    EXPECT_EQ(redirectTarget(from, "http://b.example/w.json"), "http://b.example/w.json");
    EXPECT_EQ(redirectTarget(from, "//c.example/w.json"), "https://c.example/w.json");
    EXPECT_EQ(redirectTarget(from, "/root.json"), "https://a.example/root.json");
    EXPECT_EQ(redirectTarget(from, "other.json"), "https://a.example/dir/other.json");
    EXPECT_EQ(redirectTarget("https://a.example", "w.json"), "https://a.example/w.json");
    EXPECT_EQ(redirectTarget("http://127.0.0.1:9/v", "/w"), "http://127.0.0.1:9/w");
}

// A document cut short by the size limit is no document: the earlier result stands.
TEST_F(UpdateCheckerTest, ADocumentCutAtTheSizeLimitIsAFailedCheck)
{
    Cache previous;
    previous.remoteVersion = "0.1.5";
    previous.downloadUrl = "https://vantrel.example/get";
    previous.lastCheckedAtMs = 1000;
    saveCache(Settings().cacheFile(), previous);

    // The notes run to 2 << 20, that is 2,097,152 characters, so the body is cut at the limit. The
    // truncated JSON then fails to scan like any broken document.
    server.serve("/huge.json",
                 {200, R"({"version": "9.9.9", "notes": ")" + std::string(2 << 20, 'n') + "\"}"});
    Checker checker(owner, settingsFor(server.url("/huge.json")));
    checker.requestUpdateCheck(true);
    ASSERT_TRUE(vantrel::test::runMessagesUntil([&] { return checker.getResult().lastCheckedAtMs != 1000; }));
    EXPECT_EQ(checker.getResult().remoteVersion, "0.1.5");
    EXPECT_EQ(checker.getResult().downloadUrl, "https://vantrel.example/get");
}

} // namespace
} // namespace vantrel::UpdateCheck
