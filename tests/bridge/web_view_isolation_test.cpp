// What the page in the real web view can reach: its own files and nothing else
// (no fetch, image or script from an outside address, no inline code), and which
// processes hold the channel to the editor: the web-view program alone, none of
// WebKit's own processes.
#include <gtest/gtest.h>

#include "bridge/test_pages.h"
#include "editor/web/WebEditor.h"
#include "plugin/processor_harness.h"
#include "storage/temp_home.h"
#include "support/host_x_errors.h"
#include "support/message_loop.h"
#include "support/process_tree.h"

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace vantrel::test
{
namespace
{

// An HTTP server on 127.0.0.1 that answers anything with 200 and records what was
// asked of it. It stops when the test ends, or by itself after a minute.
class RecordingServer
{
public:
    // Binds to loopback with port zero so the kernel picks a free port, then reads that port back;
    // if any step fails, port stays 0, which the test asserts against. The serving thread starts
    // either way.
    RecordingServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(listener, 16) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        thread = std::thread([this] { serve(); });
    }
    // Serve usually sees stopping within one 50 ms poll, so the join returns quickly; the listener
    // is closed only after the thread has stopped using it.
    ~RecordingServer()
    {
        stopping = true;
        thread.join();
        ::close(listener);
    }

    int getPort() const { return port; }
    // Returns a copy taken under the lock, since the serving thread may append while the test
    // reads.
    std::vector<std::string> getHits()
    {
        std::lock_guard lock(mutex);
        return hits;
    }

private:
    void serve()
    {
        // The one-minute cap ends the loop even if stopping is never set.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!stopping && std::chrono::steady_clock::now() < end)
        {
            pollfd p{listener, POLLIN, 0};
            // A 50 ms wait per round keeps the loop checking stopping and the deadline; timeouts
            // and errors simply start the next round.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            // The buffer is zeroed and read one byte short, so the text stays NUL-terminated for
            // strcspn even when nothing arrives.
            char request[2048] = {};
            pollfd c{connection, POLLIN, 0};
            if (::poll(&c, 1, 1000) > 0) [[maybe_unused]]
                auto n = ::recv(connection, request, sizeof(request) - 1, 0);
            {
                std::lock_guard lock(mutex);
                // Only the request line is kept, up to the first CR or LF; a connection that sent
                // nothing is still recorded, as an empty string.
                hits.emplace_back(request, std::strcspn(request, "\r\n"));
            }
            // Content-Length 30 matches the body: 23 characters of name, 5 of assignment and 2
            // newlines. Every request gets this script, so an outside script that loaded and ran
            // would set outsideScriptRan.
            const std::string reply = "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\n"
                                      "Content-Type: text/javascript\r\nContent-Length: 30\r\n"
                                      "Connection: close\r\n\r\nwindow.outsideScriptRan = 1;\n\n";
            // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE in the test
            // process.
            [[maybe_unused]] auto sent = ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<std::string> hits;
    std::thread thread;
};

// Tries each way out and logs how it went, then "done".
constexpr const char* kProbePage = R"(
const backend = window.__JUCE__.backend;
let id = 0;
const log = (line) =>
  backend.emitEvent('__juce__invoke', { name: 'log', params: ['json:' + JSON.stringify([line])], resultId: id++ });
const outside = 'http://127.0.0.1:PORT/';
const results = {};
const settle = (name, value) => {
  results[name] = value;
  if (Object.keys(results).length < 5) return;
  for (const key of Object.keys(results).sort()) log(key + ': ' + results[key]);
  log('done');
};
fetch(outside + 'fetch').then(() => settle('fetch', 'loaded'), () => settle('fetch', 'refused'));
const image = new Image();
image.onload = () => settle('image', 'loaded');
image.onerror = () => settle('image', 'refused');
image.src = outside + 'image';
const script = document.createElement('script');
script.onload = () => settle('script', window.outsideScriptRan ? 'ran' : 'loaded');
script.onerror = () => settle('script', 'refused');
script.src = outside + 'script';
document.head.appendChild(script);
const inline = document.createElement('script');
inline.textContent = 'window.inlineRan = 1;';
document.head.appendChild(inline);
settle('inline', window.inlineRan ? 'ran' : 'refused');
fetch('own.txt').then((r) => r.text()).then((t) => settle('own', t), () => settle('own', 'refused'));
)";

TEST(WebViewIsolation, ThePageReachesOnlyItsOwnFilesAndOnlyTheViewHoldsTheChannel)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    installHostXErrorHandler();
    TempHome home;
    RecordingServer server;
    ASSERT_GT(server.getPort(), 0);
    // Replaces the whole served set; PORT in the probe script becomes the recording server's port,
    // and own.txt is the one file the page should reach.
    testPageFiles() = {
        {"index.html", "<!doctype html><script src=\"probe.js\"></script>"},
        {"probe.js", juce::String(kProbePage).replace("PORT", juce::String(server.getPort())).toStdString()},
        {"own.txt", "served"}};

    ProcessorHarness harness;
    auto editor = std::make_unique<WebEditor>(*harness.processor, &serveTestPage);
    editor->addToDesktop(0);
    editor->setVisible(true);
    const auto& log = editor->getBridge().getPageLog();
    // The probe page logs done only after all five results settle, so this waits for the full
    // report; on timeout the log so far is printed.
    ASSERT_TRUE(runMessagesUntil([&] { return log.contains("done"); }, 30000)) << log.joinIntoString("\n");
    // The page logs its results sorted by name, which fixes this order.
    EXPECT_EQ(log.joinIntoString(", "),
              "fetch: refused, image: refused, inline: refused, own: served, script: refused, done");
    // No hits shows that the blocked requests never left the page, not just that their answers
    // were refused.
    EXPECT_TRUE(server.getHits().empty()) << "the outside server was asked for " << server.getHits().front();

    // The channel is descriptor 3 of the web-view program; none of the processes
    // WebKit started below it (the page's content, the network) holds it.
    const pid_t view = webViewProcess();
    ASSERT_GT(view, 0);
    char channel[64] = {};
    // readlink adds no NUL; the zeroed buffer and the size minus one keep channel terminated.
    ASSERT_GT(::readlink(("/proc/" + std::to_string(view) + "/fd/3").c_str(), channel, sizeof(channel) - 1),
              0);
    ASSERT_TRUE(juce::String(channel).startsWith("socket:")) << channel;
    const auto below = descendants(view);
    bool contentProcess = false;
    for (pid_t pid : below)
    {
        const auto name = processName(pid);
        contentProcess = contentProcess || name.rfind("WebKitWebProces", 0) == 0;
        const auto files = openFiles(pid);
        // The channel's socket name must not appear among this descendant's open files.
        EXPECT_EQ(std::count(files.begin(), files.end(), std::string(channel)), 0)
            << name << " (" << pid << ") holds the channel " << channel;
    }
    // Without a content process among the descendants, the loop above would prove nothing.
    EXPECT_TRUE(contentProcess) << "no web content process below the view";
}

} // namespace
} // namespace vantrel::test
