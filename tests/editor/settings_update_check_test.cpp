// The settings panel's version card against a version document served on 127.0.0.1:
// Check is disabled and reads "Checking..." while the request runs, and the result
// (an update or none) reaches the status and the download button.
#include "editor_harness.h"

#include "storage/local_http_server.h"
#include "storage/temp_home.h"
#include "support/message_loop.h"

using vantrel::test::EditorHarness;
using vantrel::test::LocalHttpServer;
using vantrel::test::runMessagesUntil;
using vantrel::test::ScopedEnv;

TEST(SettingsUpdateCheck, CheckShowsCheckingWhileBusyThenTheUpdateAndItsDownloadButton)
{
    // A proxy set for the machine must not stand between the checker and the local server.
    ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    ScopedEnv noProxyUpper{"NO_PROXY", "127.0.0.1,localhost"};
    LocalHttpServer server;
    ScopedEnv url{"VANTREL_VERSION_URL", server.url("/version.json").c_str()};
    server.serve("/version.json",
                 {200, R"({"version": "1.2.0", "downloadUrl": "https://vantrel.example/get"})", 400});

    EditorHarness h;
    const auto& checker = h.processor.getUpdateChecker();
    ASSERT_EQ(checker.getSettings().version, JucePlugin_VersionString);
    auto& panel = h.editor->getSettingsPanel();
    h.click(h.editor->getSettingsButton());
    auto& check = panel.getCheckButton();
    ASSERT_TRUE(check.isEnabled());

    h.click(check);
    ASSERT_TRUE(runMessagesUntil([&] { return check.getButtonText() == "Checking..."; }))
        << "the panel hears of the running check";
    EXPECT_FALSE(check.isEnabled());
    EXPECT_TRUE(checker.isRunning());

    ASSERT_TRUE(runMessagesUntil([&] { return check.getButtonText() == "Check"; }));
    EXPECT_TRUE(check.isEnabled());
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(checker.getResult().updateAvailable);
    EXPECT_EQ(checker.getResult().remoteVersion, "1.2.0"); // the status row's "Update available: 1.2.0"
    EXPECT_EQ(panel.getDownloadButton().getButtonText(), "Download Update");
    EXPECT_EQ(vantrel::UpdateCheck::downloadAddress(checker.getResult()), "https://vantrel.example/get");

    // A document at our own version takes the update away again.
    server.serve("/version.json", {200, std::string(R"({"version": ")") + JucePlugin_VersionString + "\"}"});
    h.click(check);
    ASSERT_TRUE(runMessagesUntil([&] { return server.requestCount() == 2 && !checker.isRunning(); }));
    ASSERT_TRUE(
        runMessagesUntil([&] { return panel.getDownloadButton().getButtonText() == "Get Latest Version"; }));
    EXPECT_FALSE(checker.getResult().updateAvailable);
    EXPECT_EQ(check.getButtonText(), "Check");
}
