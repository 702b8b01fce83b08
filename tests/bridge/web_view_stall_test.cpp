// A web view that stops reading (SIGSTOP on the real vantrel-webview) never holds up
// the message thread: what it does not take waits in the editor's queue, is all
// delivered when it resumes, and a view that stays stopped is given up on and
// started again.
#include <gtest/gtest.h>

#include "bridge/test_pages.h"
#include "editor/web/WebEditor.h"
#include "plugin/processor_harness.h"
#include "storage/temp_home.h"
#include "support/host_x_errors.h"
#include "support/message_loop.h"
#include "support/process_tree.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <thread>

namespace vantrel::test
{
namespace
{

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr const char* kFloodPage = R"(
const backend = window.__JUCE__.backend;
let id = 0, floods = 0;
const call = (name, args) =>
  backend.emitEvent('__juce__invoke', { name, params: ['json:' + JSON.stringify(args)], resultId: id++ });
backend.addEventListener('flood', () => { ++floods; });
backend.addEventListener('count', () => call('log', ['floods ' + floods]));
call('hello', []);
)";

// Sends SIGCONT to a process from another thread at a set time, unless cancelled:
// the message thread may be the one that is stuck.
class Resumer
{
public:
    Resumer(pid_t pid, int afterMs)
        : thread(
              [this, pid, afterMs]
              {
                  std::unique_lock lock(mutex);
                  if (!wake.wait_for(lock, std::chrono::milliseconds(afterMs), [this] { return cancelled; }))
                      ::kill(pid, SIGCONT);
              })
    {
    }
    ~Resumer()
    {
        {
            std::lock_guard lock(mutex);
            cancelled = true;
        }
        wake.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    std::thread thread;
};

class WebViewStall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        installHostXErrorHandler();
        testPageFiles() = {{"index.html", "<!doctype html><script src=\"flood.js\"></script>"},
                           {"flood.js", kFloodPage}};
    }

    TempHome home;
};

TEST_F(WebViewStall, AStoppedViewNeverHoldsUpTheMessageThread)
{
    ProcessorHarness harness;
    auto editor = std::make_unique<WebEditor>(*harness.processor, &serveTestPage);
    editor->addToDesktop(0);
    editor->setVisible(true);
    const auto& bridge = editor->getBridge();
    ASSERT_TRUE(runMessagesUntil([&] { return bridge.isHelloSeen(); }, 30000)) << "the page never said hello";
    const pid_t view = webViewProcess();
    ASSERT_GT(view, 0);

    // 64 KiB a message: a few fill the socket's buffer.
    const juce::var big(juce::String::repeatedString("x", 65536));
    // Sends one message every 50 ms while running the message loop, until `done`
    // holds or `ms` pass; returns the longest a send or a turn of the loop took.
    auto drive = [&](int ms, int maxSends, auto done)
    {
        double longest = 0.0;
        int sent = 0;
        const auto start = Clock::now();
        auto lastSend = start - std::chrono::seconds(1);
        while (msSince(start) < ms && !done())
        {
            const auto turn = Clock::now();
            if (sent < maxSends && Clock::now() - lastSend >= std::chrono::milliseconds(50))
            {
                lastSend = Clock::now();
                editor->emitPageEvent("flood", big);
                ++sent;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            longest = std::max(longest, msSince(turn));
        }
        return longest;
    };

    // A turn of the loop that waits for the view lasts about as long as the view is
    // stopped (seconds); one that does not is milliseconds, even on a busy machine.
    constexpr double kLongestTurnMs = 1000.0;

    // Stopped for two seconds while 20 messages (1.25 MiB) go out: the message
    // thread goes on, and the view gets every one when it resumes.
    {
        ASSERT_EQ(::kill(view, SIGSTOP), 0);
        Resumer resume(view, 2000);
        const double longest = drive(2500, 20, [] { return false; });
        std::cout << "stopped 2 s: longest turn of the message loop " << longest << " ms\n";
        EXPECT_LT(longest, kLongestTurnMs) << "the message thread waited for the stopped view";
    }
    editor->emitPageEvent("count", 0);
    EXPECT_TRUE(runMessagesUntil([&] { return bridge.getPageLog().contains("floods 20"); }, 10000))
        << bridge.getPageLog().joinIntoString("\n");
    EXPECT_EQ(webViewProcess(), view) << "a view that resumed in time was replaced";

    // Stopped for good: it is given up on within a few seconds, without the message
    // thread ever waiting for it, and a new view starts and the page says hello again.
    {
        ASSERT_EQ(::kill(view, SIGSTOP), 0);
        Resumer resume(view, 10000); // lets a build that blocks go on
        const auto start = Clock::now();
        const double longest = drive(8000, 1000, [&] { return processName(view).empty(); });
        const double gone = msSince(start);
        std::cout << "stopped for good: given up after " << gone << " ms, longest turn of the message loop "
                  << longest << " ms\n";
        EXPECT_LT(longest, kLongestTurnMs) << "the message thread waited for the stopped view";
        EXPECT_TRUE(processName(view).empty()) << "the stopped view was never given up";
        EXPECT_LT(gone, 5000.0) << "a view that reads nothing for a few seconds counts as dead";
    }
    EXPECT_TRUE(runMessagesUntil([&] { return bridge.isHelloSeen() && webViewProcess() > 0; }, 30000))
        << "no new view";
    EXPECT_NE(webViewProcess(), view);
    EXPECT_EQ(editor->getHeight(), WebEditor::kHeight) << "one restart is no reason for the native editor";
}

} // namespace
} // namespace vantrel::test
