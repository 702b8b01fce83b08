// The web editor in a real web view under X: a page loaded through the editor's
// resource provider talks to the processor through the page-side contract.
#include <gtest/gtest.h>

#include "bridge/test_pages.h"
#include "editor/web/WebEditor.h"
#include "plugin/processor_harness.h"
#include "storage/temp_home.h"
#include "support/host_x_errors.h"
#include "support/message_loop.h"

namespace vantrel::test
{
namespace
{

class WebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        installHostXErrorHandler();
        // The test page, read before the web view's process starts; the process
        // serves it from memory like the plug-in's own page.
        const auto folder = juce::File(VANTREL_SOURCE_DIR).getChildFile("tests/bridge");
        testPageFiles() = {
            {"index.html", folder.getChildFile("web_view_page.html").loadFileAsString().toStdString()},
            {"web_view_page.js", folder.getChildFile("web_view_page.js").loadFileAsString().toStdString()}};
    }

    TempHome home;
};

// Every file below `folder`, as paths relative to it.
juce::StringArray filesBelow(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getRelativePathFrom(folder));
    names.sort(false);
    return names;
}

TEST_F(WebViewTest, PageTalksToTheProcessorCompletelyAndInOrder)
{
    // Everything the web view could write goes below this home: its caches, its data
    // and its temporary files. Nothing may be there when the editor has closed.
    const auto temp = home.home().getChildFile("tmp");
    temp.createDirectory();
    ScopedEnv tmpdir("TMPDIR", temp.getFullPathName().toRawUTF8());
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);

    vantrel::test::ProcessorHarness harness;
    // JUCE's own window system starts first and asks GSettings for the desktop theme,
    // which may leave a dconf cache; what the web view writes is what changes after.
    juce::Desktop::getInstance().getDisplays();
    const auto before = filesBelow(home.home());

    auto editor = std::make_unique<WebEditor>(*harness.processor, &serveTestPage);
    ASSERT_TRUE(editor->hasWebView());
    editor->addToDesktop(0);
    editor->setVisible(true);

    const auto& bridge = editor->getBridge();
    ASSERT_TRUE(vantrel::test::runMessagesUntil(
        [&] { return bridge.getReadyReport()["hello"] == juce::var(true); }, 30000))
        << "the page never said hello";
    EXPECT_EQ(bridge.getReadyReport()["functions"], juce::var(22));
    EXPECT_EQ(bridge.getReadyReport()["version"], juce::var(JucePlugin_VersionString));
    EXPECT_EQ(bridge.getReadyReport()["slots"], juce::var(12));

    // A change on the processor reaches the page and comes back in its report.
    harness.setParameter("mix", 0.3f);
    ASSERT_TRUE(vantrel::test::runMessagesUntil(
        [&] { return std::abs(static_cast<double>(bridge.getReadyReport()["mix"]) - 0.3) < 1e-9; }, 10000));

    ASSERT_TRUE(
        vantrel::test::runMessagesUntil([&] { return bridge.getReadyReport().hasProperty("burst"); }, 60000));
    EXPECT_EQ(bridge.getReadyReport()["burst"], juce::var(1000)) << "answers lost or out of order";
    const auto& log = bridge.getPageLog();
    int burst = 0;
    for (const auto& line : log)
        if (line.startsWith("burst "))
        {
            EXPECT_EQ(line, "burst " + juce::String(burst)) << "calls out of order";
            ++burst;
        }
    EXPECT_EQ(burst, 1000) << "calls lost";
    std::cout << "round trip median " << static_cast<double>(bridge.getReadyReport()["roundTripMedianMs"])
              << " ms, 90th percentile " << static_cast<double>(bridge.getReadyReport()["roundTripP90Ms"])
              << " ms\n";
    ASSERT_TRUE(
        vantrel::test::runMessagesUntil([&] { return bridge.getReadyReport().hasProperty("stayed"); }, 10000))
        << "the page navigated away";
    EXPECT_EQ(bridge.getReadyReport()["stayed"], juce::var("vantrel://app/"));
    editor.reset();

    EXPECT_EQ(filesBelow(home.home()).joinIntoString(", "), before.joinIntoString(", "))
        << "the web view left files behind";
    EXPECT_EQ(filesBelow(temp).joinIntoString(", "), "");
}

} // namespace
} // namespace vantrel::test
