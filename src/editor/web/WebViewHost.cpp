#include "editor/web/WebViewHost.h"

#include "editor/web/BridgeJson.h"
#include "editor/web/PageContract.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

namespace vantrel
{

namespace
{

// Reads one frame from a fresh child, waiting at most `timeoutMs`.
bool readFrame(int fd, WebViewChannel::Reader& reader, int timeoutMs, char& type, std::string& payload)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!reader.next(type, payload))
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= end)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(end - now));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[4096];
        const auto n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        reader.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// JUCE's embedding component answers a ConfigureNotify of its client window by queueing a
// call on the message queue that holds a plain pointer to itself: deleted at once, the call
// runs on freed memory (the host crashed this way when a web view died right after a
// resize). The component is cut from its client first, so that no more calls are queued,
// and deleted by a call queued behind the ones already waiting. [message thread]
void discard(std::unique_ptr<juce::XEmbedComponent> component)
{
    if (component == nullptr)
        return;
    component->removeClient();
    if (auto* parent = component->getParentComponent())
        parent->removeChildComponent(component.get());
    juce::MessageManager::callAsync([dying = component.release()] { delete dying; });
}

} // namespace

WebViewHost::WebViewHost()
{
    setOpaque(true);
}

WebViewHost::~WebViewHost()
{
    stopTimer();
    if (child.fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(child.fd);
    discard(std::move(embedded));
    // A frame half written would garble the request to quit: a process that has not
    // read what it was sent is ended instead (it holds nothing of its own).
    if (getQueuedBytes() > 0)
        WebViewProcess::kill(child);
    else
        WebViewProcess::stop(child);
}

bool WebViewHost::start(const WebViewProcess::Setup& setup, int timeoutMs)
{
    jassert(child.fd < 0 && child.pid < 0);
    reader = {};
    outgoing.clear();
    outgoingStart = 0;
    pendingScripts.clear();
    auto started = WebViewProcess::start(setup);
    if (!started)
        return false;
    child = *started;
    lookup = setup.lookup;
    // From here on the message thread never waits for the process: its window is
    // embedded when it announces it, and a process that does not within
    // `timeoutMs` is given up.
    ::fcntl(child.fd, F_SETFL, ::fcntl(child.fd, F_GETFL) | O_NONBLOCK);
    juce::LinuxEventLoop::registerFdCallback(child.fd, [this](int) { readable(); });
    startedAtMs = juce::Time::getMillisecondCounter();
    startTimeoutMs = static_cast<juce::uint32>(timeoutMs);
    lastProgressMs = startedAtMs;
    startTimer(20);
    return true;
}

bool WebViewHost::probe(int timeoutMs)
{
    auto started = WebViewProcess::start({});
    if (!started)
        return false;
    auto probeChild = *started;
    WebViewChannel::Reader probeReader;
    char type = 0;
    std::string payload;
    // The window comes first; the blank page loads once WebKit's own process is up.
    bool works =
        readFrame(probeChild.fd, probeReader, timeoutMs, type, payload) && type == WebViewChannel::plugWindow;
    while (works && type != WebViewChannel::loaded)
        works = readFrame(probeChild.fd, probeReader, timeoutMs, type, payload);
    WebViewProcess::stop(probeChild);
    return works;
}

void WebViewHost::resized()
{
    if (embedded != nullptr)
        embedded->setBounds(getLocalBounds());
}

void WebViewHost::timerCallback()
{
    if (child.pid > 0)
    {
        int status = 0;
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid)
        {
            child.pid = -1; // reaped: nothing is left to kill
            end(WIFSIGNALED(status)
                    ? "the web view's process was killed by signal " + juce::String(WTERMSIG(status))
                    : "the web view's process exited");
            return;
        }
    }
    if (!flush())
        return;
    const auto now = juce::Time::getMillisecondCounter();
    if (embedded == nullptr && now - startedAtMs > startTimeoutMs)
        end("the web view showed no window within " + juce::String(startTimeoutMs / 1000) + " s");
    else if (getQueuedBytes() > 0 && now - lastProgressMs > kStallMs)
        end("the web view read nothing for " + juce::String(kStallMs / 1000) + " s");
}

void WebViewHost::readable()
{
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
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        {
            end("the web view closed its channel");
            return;
        }
        break;
    }
    char type = 0;
    std::string payload;
    handlingMessages = true;
    while (child.fd >= 0 && reader.next(type, payload))
        handle(type, payload);
    handlingMessages = false;
    flushScripts();
}

void WebViewHost::send(std::string_view bytes)
{
    if (child.fd < 0)
        return;
    if (getQueuedBytes() == 0)
        lastProgressMs = juce::Time::getMillisecondCounter();
    outgoing.append(bytes);
    if (!flush())
        return;
    if (getQueuedBytes() > kMaxQueuedBytes)
        end("the web view left " + juce::String(static_cast<juce::int64>(getQueuedBytes() >> 20)) +
            " MiB unread");
}

bool WebViewHost::flush()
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

void WebViewHost::end(const juce::String& why)
{
    if (child.fd < 0 && child.pid < 0)
        return;
    stopTimer();
    if (child.fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(child.fd);
    discard(std::move(embedded));
    WebViewProcess::kill(child);
    reader = {};
    outgoing.clear();
    outgoingStart = 0;
    pendingScripts.clear();
    if (onEnded)
        onEnded(why);
}

void WebViewHost::handle(char type, const std::string& payload)
{
    // The web-view program sends what the page gave it; anything that is not well-formed
    // UTF-8 is dropped rather than made into a string that could be read past its end.
    if (!BridgeJson::isUtf8(payload))
        return;
    const auto text = juce::String::fromUTF8(payload.data(), static_cast<int>(payload.size()));
    if (type == WebViewChannel::plugWindow && embedded == nullptr)
    {
        // The X server holds the window and its XEmbed properties by the time it is announced.
        embedded =
            std::make_unique<juce::XEmbedComponent>(std::strtoul(payload.c_str(), nullptr, 10), true, false);
        addAndMakeVisible(*embedded);
        resized();
    }
    else if (type == WebViewChannel::failed)
        end("the web view could not start: " + text);
    else if (type == WebViewChannel::resourceRequest)
        answerResource(payload);
    else if (type == WebViewChannel::pageMessage)
    {
        const auto message = BridgeJson::parse(text);
        if (message && onPageEvent && message->hasProperty("eventId"))
            onPageEvent((*message)["eventId"].toString(), (*message)["payload"]);
    }
    else if (type == WebViewChannel::loaded && onLoaded)
        onLoaded(text);
}

void WebViewHost::answerResource(const std::string& payload)
{
    // "id\npath": the page's files come from this editor's own data.
    const auto split = payload.find('\n');
    const auto id = payload.substr(0, split);
    const auto path = split == std::string::npos ? std::string() : payload.substr(split + 1);
    const auto resource = lookup != nullptr ? lookup(path) : std::nullopt;
    if (!resource)
    {
        send(WebViewChannel::frame(WebViewChannel::resourceMissing, id));
        return;
    }
    std::string answer = id + "\n" + resource->mimeType + "\n";
    answer.append(static_cast<const char*>(resource->data), resource->size);
    send(WebViewChannel::frame(WebViewChannel::resourceData, answer));
}

void WebViewHost::emitEvent(const juce::String& eventId, const juce::var& payload)
{
    runScript(PageContract::eventScript(eventId, payload));
}

void WebViewHost::runScript(const juce::String& script)
{
    pendingScripts += script;
    if (!handlingMessages)
        flushScripts();
}

void WebViewHost::flushScripts()
{
    if (pendingScripts.isEmpty() || child.fd < 0)
        return;
    const auto utf8 = pendingScripts.toStdString();
    pendingScripts.clear();
    send(WebViewChannel::frame(WebViewChannel::script, utf8));
}

} // namespace vantrel
