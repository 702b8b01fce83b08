// The web view kept between editors: the next editor shows the same process with a
// page loaded afresh (nothing the old page held or still said reaches it), and a
// kept view that died or stopped is never shown: a new one takes its place.
#include <gtest/gtest.h>

#include "bridge/test_pages.h"
#include "editor/web/WebEditor.h"
#include "editor/web/WebViewKeeper.h"
#include "plugin/processor_harness.h"
#include "storage/temp_home.h"
#include "support/host_x_errors.h"
#include "support/message_loop.h"
#include "support/process_tree.h"

#include <csignal>

namespace vantrel::test
{
namespace
{

// Remembers what it is told; reports it when asked; chatters on request.
constexpr const char* kKeepPage = R"(
const backend = window.__JUCE__.backend;
let id = 0;
const call = (name, args) =>
  backend.emitEvent('__juce__invoke', { name, params: ['json:' + JSON.stringify(args)], resultId: id++ });
let told = 'nothing';
backend.addEventListener('tell', (what) => { told = what; });
backend.addEventListener('ask', () => call('log', ['told ' + told]));
backend.addEventListener('chatter', () => setInterval(() => call('log', ['old page ' + told]), 1));
call('hello', []);
)";

class WebViewKeep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        installHostXErrorHandler();
        testPageFiles() = {{"index.html", "<!doctype html><script src=\"keep.js\"></script>"},
                           {"keep.js", kKeepPage}};
    }
    void TearDown() override { WebViewKeeper::endKeptView(); }

    std::unique_ptr<WebEditor> open()
    {
        auto editor = std::make_unique<WebEditor>(*harness.processor, &serveTestPage);
        editor->addToDesktop(0);
        editor->setVisible(true);
        EXPECT_TRUE(runMessagesUntil([&] { return editor->getBridge().isHelloSeen(); }, 30000))
            << "the page never said hello";
        return editor;
    }

    bool logged(WebEditor& editor, const juce::String& line)
    {
        return runMessagesUntil([&] { return editor.getBridge().getPageLog().contains(line); }, 10000);
    }

    TempHome home;
    ProcessorHarness harness;
};

TEST_F(WebViewKeep, TheNextEditorShowsTheKeptProcessWithAFreshPage)
{
    auto editor = open();
    EXPECT_FALSE(editor->isWebViewReused());
    const pid_t view = editor->getWebViewProcessId();
    ASSERT_GT(view, 0);
    editor->emitPageEvent("tell", "first editor");
    editor->emitPageEvent("ask", 0);
    ASSERT_TRUE(logged(*editor, "told first editor"));
    // The old page talks until the last moment: none of it may reach the next editor.
    editor->emitPageEvent("chatter", 0);
    runMessagesUntil([] { return false; }, 50);
    editor.reset();
    EXPECT_EQ(WebViewKeeper::shared().getKeptProcessId(), view);

    editor = open();
    EXPECT_TRUE(editor->isWebViewReused());
    EXPECT_EQ(editor->getWebViewProcessId(), view);
    EXPECT_EQ(WebViewKeeper::shared().getKeptProcessId(), -1);
    editor->emitPageEvent("ask", 0);
    EXPECT_TRUE(logged(*editor, "told nothing")) << editor->getBridge().getPageLog().joinIntoString("\n");
    for (const auto& line : editor->getBridge().getPageLog())
        EXPECT_FALSE(line.startsWith("old page")) << "the old page reached the new editor: " << line;
    EXPECT_EQ(webViewProcess(), view) << "a second view was started";
}

// A kept view whose process was killed, or stopped for good, is never shown: the next
// editor gets a new process and its page.
TEST_F(WebViewKeep, AKeptViewThatDiedOrStoppedIsReplaced)
{
    for (const int signal : {SIGKILL, SIGSTOP})
    {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
        auto editor = open();
        const pid_t view = editor->getWebViewProcessId();
        ASSERT_GT(view, 0);
        editor.reset();
        ASSERT_EQ(WebViewKeeper::shared().getKeptProcessId(), view);
        ASSERT_EQ(::kill(view, signal), 0);

        editor = std::make_unique<WebEditor>(*harness.processor, &serveTestPage);
        editor->addToDesktop(0);
        editor->setVisible(true);
        EXPECT_TRUE(runMessagesUntil(
            [&]
            {
                return editor->getBridge().isHelloSeen() && editor->getWebViewProcessId() > 0 &&
                       editor->getWebViewProcessId() != view;
            },
            30000))
            << "no new view";
        EXPECT_TRUE(processName(view).empty()) << "the dead view's process was left";
        EXPECT_EQ(editor->getHeight(), WebEditor::kHeight) << "the native editor took the view's place";
        editor.reset();
        WebViewKeeper::endKeptView();
        EXPECT_EQ(webViewProcess(), -1) << "a view process was left";
    }
}

} // namespace
} // namespace vantrel::test
