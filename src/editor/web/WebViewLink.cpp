/*
 * Drives one web-view child process over a nonblocking socket, all on the message thread. start
 * registers the socket with the event loop and a 20 ms timer; readable drains the socket into the
 * reader and dispatches each frame through handle, and scripts queued meanwhile leave as one frame
 * afterwards. Everything outgoing goes through send into a queue that flush writes as far as the
 * socket takes, and the timer retries it and checks liveness, window timeout, stalled reading and
 * unanswered pings. Page events may be held and later replayed by handleAsyncUpdate, and end tears
 * the link down once and reports through onEnded.
 */
#include "editor/web/WebViewLink.h"

#include "editor/web/BridgeJson.h"
#include "editor/web/PageContract.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

namespace vantrel
{

namespace
{

// Milliseconds on the steady clock, the scale every mark uses; the process's timing frames arrive
// in microseconds and are divided by 1000 to match.
double steadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

WebViewLink::~WebViewLink()
{
    // Timer and pending async update are stopped first, so no callback reaches a link being
    // destroyed.
    stopTimer();
    cancelPendingUpdate();
    if (child.fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(child.fd);
    // A frame half written would garble the request to quit: a process that has not
    // read what it was sent is ended instead (it holds nothing of its own).
    if (getQueuedBytes() > 0)
        WebViewProcess::kill(child);
    else
        WebViewProcess::stop(child);
}

bool WebViewLink::start(const WebViewProcess::Setup& s, int timeoutMs)
{
    // Only a link with no process yet may be started.
    jassert(child.fd < 0 && child.pid < 0);
    // Taken before the spawn, so the "start" mark includes the cost of making the process.
    const auto startMs = steadyMs();
    auto started = WebViewProcess::start(s);
    if (!started)
        return false;
    child = *started;
    setup = s;
    mark("start", startMs);
    // From here on the message thread never waits for the process: its window is
    // announced through onWindow, and a process that shows none within `timeoutMs`
    // is given up.
    ::fcntl(child.fd, F_SETFL, ::fcntl(child.fd, F_GETFL) | O_NONBLOCK);
    // The callback captures this; end and the destructor unregister it before the link can go
    // away.
    juce::LinuxEventLoop::registerFdCallback(child.fd, [this](int) { readable(); });
    startedAtMs = juce::Time::getMillisecondCounter();
    startTimeoutMs = static_cast<juce::uint32>(timeoutMs);
    // The stall check needs a base time even before anything has been queued.
    lastProgressMs = startedAtMs;
    startTimer(20);
    return true;
}

bool WebViewLink::waitUntilLoading(int timeoutMs)
{
    bool loaded = false;
    // The caller's onLoaded is swapped for one that sets the local flag and is put back after the
    // loop.
    const auto saved = std::exchange(onLoaded, [&](const juce::String&) { loaded = true; });
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (isRunning() && !loaded && !fileAsked)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
        {
            end("the web view loaded nothing within " + juce::String(timeoutMs / 1000) + " s");
            break;
        }
        pollfd p{child.fd, POLLIN, 0};
        // Each round waits at most 50 ms so the deadline is rechecked; if nothing arrived,
        // checkAlive reaps a dead child at once instead of waiting out the deadline. With 15000 ms
        // that is at most about 300 rounds.
        if (::poll(&p, 1, static_cast<int>(std::min<juce::uint32>(deadline - now, 50))) > 0 || !checkAlive())
            readable();
    }
    onLoaded = saved;
    return isRunning() && (loaded || fileAsked);
}

bool WebViewLink::checkAlive()
{
    // After a reap pid is -1, so waitpid is not called for a process already collected.
    if (child.pid > 0)
    {
        int status = 0;
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid)
        {
            child.pid = -1; // reaped: nothing is left to kill
            end(WIFSIGNALED(status)
                    ? "the web view's process was killed by signal " + juce::String(WTERMSIG(status))
                    : "the web view's process exited");
        }
    }
    return isRunning();
}

bool WebViewLink::serves(const WebViewProcess::Setup& s) const
{
    // The start timeout is not compared: only what decides what the page shows.
    return s.lookup == setup.lookup && s.pageScript == setup.pageScript &&
           s.startAddress == setup.startAddress && s.backgroundRgb == setup.backgroundRgb;
}

void WebViewLink::timerCallback()
{
    // A dead process or a failed flush has already ended the link, so no timeout check follows.
    if (!checkAlive() || !flush())
        return;
    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned subtraction of the millisecond counter stays correct across its wrap. Started at
    // 5000 with a 10000 ms timeout and no window, the link ends on the first tick after 15000.
    if (window == 0 && now - startedAtMs > startTimeoutMs)
        end("the web view showed no window within " + juce::String(startTimeoutMs / 1000) + " s");
    else if (getQueuedBytes() > 0 && now - lastProgressMs > kStallMs)
        end("the web view read nothing for " + juce::String(kStallMs / 1000) + " s");
    else if (awaitingSinceMs != 0 && now - awaitingSinceMs > kStallMs)
        end("the web view answered nothing for " + juce::String(kStallMs / 1000) + " s");
}

void WebViewLink::readable()
{
    if (child.fd < 0)
        return;
    // Reads until the socket would block, so every buffered frame is parsed in this one call.
    char buffer[65536];
    for (;;)
    {
        const auto n = ::recv(child.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0)
        {
            reader.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the process closed its end; any error other than would-block is treated the
        // same.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        {
            end("the web view closed its channel");
            return;
        }
        break;
    }
    char type = 0;
    std::string payload;
    // While set, runScript only collects, and flushScripts sends the lot as one frame after the
    // loop.
    handlingMessages = true;
    // A frame that ended the link stops the dispatch of the rest.
    while (child.fd >= 0 && reader.next(type, payload))
        handle(type, payload);
    handlingMessages = false;
    flushScripts();
}

void WebViewLink::handle(char type, const std::string& payload)
{
    // The web-view program sends what the page gave it; anything that is not well-formed
    // UTF-8 is dropped rather than made into a string that could be read past its end.
    if (!BridgeJson::isUtf8(payload))
        return;
    const auto text = juce::String::fromUTF8(payload.data(), static_cast<int>(payload.size()));
    // Only the first window announcement counts; later ones fall through unhandled.
    if (type == WebViewChannel::plugWindow && window == 0)
    {
        mark("window", steadyMs());
        window = std::strtoul(payload.c_str(), nullptr, 10);
        if (onWindow)
            onWindow(window);
    }
    else if (type == WebViewChannel::failed)
        end("the web view could not start: " + text);
    else if (type == WebViewChannel::resourceRequest)
        answerResource(payload);
    else if (type == WebViewChannel::pageMessage)
        pageMessage(text);
    else if (type == WebViewChannel::loaded)
    {
        mark("loaded", steadyMs());
        if (onLoaded)
            onLoaded(text);
    }
    else if (type == WebViewChannel::pageReset || type == WebViewChannel::pong)
    {
        // A page reset's acknowledgement and a pong both stop the unanswered-wait clock the timer
        // checks.
        awaitingSinceMs = 0;
        if (type == WebViewChannel::pageReset)
            droppingOldPage = false;
        else if (onAnswer)
            onAnswer();
    }
    else if (type == WebViewChannel::timing)
    {
        // "step microseconds": the process's own clock, which is this one's (CLOCK_MONOTONIC).
        const auto space = payload.find(' ');
        // "paint 1250000" becomes the mark ("paint", 1250.0).
        if (space != std::string::npos)
            mark(payload.substr(0, space), std::strtod(payload.c_str() + space + 1, nullptr) / 1000.0);
    }
}

void WebViewLink::pageMessage(const juce::String& text)
{
    // Messages between a page reset and its acknowledgement come from the old page and are
    // dropped.
    if (droppingOldPage)
        return;
    const auto message = BridgeJson::parse(text);
    if (!message || !message->hasProperty("eventId"))
        return;
    const auto eventId = (*message)["eventId"].toString();
    // Direct delivery only when nothing is held, so a new event never overtakes held ones.
    if (!holding && held.empty())
    {
        if (onPageEvent)
            onPageEvent(eventId, (*message)["payload"]);
        return;
    }
    // Kept in order until an editor listens; a page that says much while nobody
    // listens is not one that waits for its editor.
    heldBytes += static_cast<size_t>(text.getNumBytesAsUTF8());
    held.emplace_back(eventId, (*message)["payload"]);
    // With the 1 MiB limit, 1,100,000 held bytes end the link reporting 1074 KiB.
    if (heldBytes > kMaxHeldBytes)
        end("the page said " + juce::String(static_cast<juce::int64>(heldBytes >> 10)) +
            " KiB while no editor listened");
}

void WebViewLink::restartPage()
{
    // Events and scripts meant for the old page are discarded before the reset goes out.
    held.clear();
    heldBytes = 0;
    pendingScripts.clear();
    holding = true;
    droppingOldPage = true;
    // An earlier outstanding ping keeps its start time, so the stall clock is not pushed back.
    if (awaitingSinceMs == 0)
        awaitingSinceMs = juce::Time::getMillisecondCounter();
    send(WebViewChannel::frame(WebViewChannel::resetPage, {}));
}

void WebViewLink::hold()
{
    holding = true;
}

void WebViewLink::listen()
{
    holding = false;
    // Delivery happens later from the message loop, not inside the caller of listen.
    if (!held.empty())
        triggerAsyncUpdate();
}

void WebViewLink::handleAsyncUpdate()
{
    // One at a time, so that a callback that holds again (or ends the link) stops the rest.
    while (!holding && !held.empty() && isRunning())
    {
        auto [eventId, payload] = std::move(held.front());
        held.erase(held.begin());
        heldBytes = held.empty() ? 0 : heldBytes;
        // Scripts the editor runs in answer to the event collect and go out together at the end.
        handlingMessages = true;
        if (onPageEvent)
            onPageEvent(eventId, payload);
        handlingMessages = false;
    }
    flushScripts();
}

void WebViewLink::ping()
{
    if (awaitingSinceMs == 0)
        awaitingSinceMs = juce::Time::getMillisecondCounter();
    send(WebViewChannel::frame(WebViewChannel::ping, {}));
}

void WebViewLink::mark(std::string step, double ms)
{
    // At most 64 marks are kept.
    if (marks.size() < 64)
        marks.push_back({std::move(step), ms});
}

void WebViewLink::send(std::string_view bytes)
{
    if (child.fd < 0)
        return;
    // The stall clock counts from when bytes began to wait, not from an older read.
    if (getQueuedBytes() == 0)
        lastProgressMs = juce::Time::getMillisecondCounter();
    outgoing.append(bytes);
    // A failed flush has ended the link already.
    if (!flush())
        return;
    // With the 64 MiB limit, 70 MiB left waiting ends the link reporting 70 MiB.
    if (getQueuedBytes() > kMaxQueuedBytes)
        end("the web view left " + juce::String(static_cast<juce::int64>(getQueuedBytes() >> 20)) +
            " MiB unread");
}

bool WebViewLink::flush()
{
    while (outgoingStart < outgoing.size())
    {
        // MSG_NOSIGNAL: a web-view process that died must not take the host with it.
        const auto n = ::send(child.fd, outgoing.data() + outgoingStart, outgoing.size() - outgoingStart,
                              MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Zero bytes taken, or any other error, means the process closed its end.
        if (n <= 0)
        {
            end("the web view closed its channel");
            return false;
        }
        outgoingStart += static_cast<size_t>(n);
        lastProgressMs = juce::Time::getMillisecondCounter();
    }
    // Drop what was written once it is most of the buffer, so the queue costs linear time.
    if (outgoingStart == outgoing.size() || outgoingStart > outgoing.size() / 2)
    {
        outgoing.erase(0, outgoingStart);
        outgoingStart = 0;
    }
    return true;
}

void WebViewLink::end(const juce::String& why)
{
    // Returns at once when neither a socket nor a process remains, so a second end reports
    // nothing.
    if (child.fd < 0 && child.pid < 0)
        return;
    stopTimer();
    cancelPendingUpdate();
    // The socket leaves the event loop before the process is killed, so readable is not called for
    // it again.
    if (child.fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(child.fd);
    WebViewProcess::kill(child);
    reader = {};
    outgoing.clear();
    outgoingStart = 0;
    pendingScripts.clear();
    held.clear();
    heldBytes = 0;
    // Reported last, after queues and held events are cleared, so the callback finds nothing left
    // to send or deliver.
    if (onEnded)
        onEnded(why);
}

void WebViewLink::answerResource(const std::string& payload)
{
    // "id\npath": the page's files come from this editor's own data.
    const auto split = payload.find('\n');
    // A payload without a newline is all id, and the path looked up is empty.
    const auto id = payload.substr(0, split);
    const auto path = split == std::string::npos ? std::string() : payload.substr(split + 1);
    if (!fileAsked)
        mark("first file", steadyMs());
    // A file request is what lets waitUntilLoading return true before the page has loaded.
    fileAsked = true;
    const auto resource = setup.lookup != nullptr ? setup.lookup(path) : std::nullopt;
    if (!resource)
    {
        send(WebViewChannel::frame(WebViewChannel::resourceMissing, id));
        return;
    }
    // For id "7" and "text/html" the answer reads "7\ntext/html\n" followed by the file's bytes.
    std::string answer = id + "\n" + resource->mimeType + "\n";
    answer.append(static_cast<const char*>(resource->data), resource->size);
    send(WebViewChannel::frame(WebViewChannel::resourceData, answer));
}

void WebViewLink::emitEvent(const juce::String& eventId, const juce::var& payload)
{
    runScript(PageContract::eventScript(eventId, payload));
}

void WebViewLink::runScript(const juce::String& script)
{
    // Scripts are joined one after another and sent as one frame.
    pendingScripts += script;
    if (!handlingMessages)
        flushScripts();
}

void WebViewLink::flushScripts()
{
    if (pendingScripts.isEmpty() || child.fd < 0)
        return;
    const auto utf8 = pendingScripts.toStdString();
    // Cleared before sending, so a send that ends the link leaves nothing pending.
    pendingScripts.clear();
    send(WebViewChannel::frame(WebViewChannel::script, utf8));
}

} // namespace vantrel
