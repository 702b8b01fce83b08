#include "editor/web/WebViewHost.h"

#include "editor/web/BridgeJson.h"
#include "editor/web/PageContract.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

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
        if (n <= 0)
            return false;
        reader.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

} // namespace

WebViewHost::WebViewHost()
{
    setOpaque(true);
}

WebViewHost::~WebViewHost()
{
    if (child.fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(child.fd);
    embedded.reset();
    WebViewProcess::stop(child);
}

bool WebViewHost::start(const WebViewProcess::Setup& setup, int timeoutMs)
{
    auto started = WebViewProcess::start(setup);
    if (!started)
        return false;
    child = *started;
    lookup = setup.lookup;
    char type = 0;
    std::string payload;
    if (!readFrame(child.fd, reader, timeoutMs, type, payload) || type != WebViewChannel::plugWindow)
    {
        WebViewProcess::stop(child);
        return false;
    }
    embedded = std::make_unique<juce::XEmbedComponent>(std::stoul(payload), true, false);
    addAndMakeVisible(*embedded);
    resized();
    juce::LinuxEventLoop::registerFdCallback(child.fd, [this](int) { readable(); });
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
            // The web-view process went away; the editor stays, showing nothing.
            juce::LinuxEventLoop::unregisterFdCallback(child.fd);
            embedded.reset();
            WebViewProcess::stop(child);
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

void WebViewHost::handle(char type, const std::string& payload)
{
    // The web-view program sends what the page gave it; anything that is not well-formed
    // UTF-8 is dropped rather than made into a string that could be read past its end.
    if (!BridgeJson::isUtf8(payload))
        return;
    const auto text = juce::String::fromUTF8(payload.data(), static_cast<int>(payload.size()));
    if (type == WebViewChannel::resourceRequest)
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
        WebViewChannel::writeAll(child.fd, WebViewChannel::frame(WebViewChannel::resourceMissing, id));
        return;
    }
    std::string answer = id + "\n" + resource->mimeType + "\n";
    answer.append(static_cast<const char*>(resource->data), resource->size);
    WebViewChannel::writeAll(child.fd, WebViewChannel::frame(WebViewChannel::resourceData, answer));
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
    WebViewChannel::writeAll(child.fd, WebViewChannel::frame(WebViewChannel::script, utf8));
}

} // namespace vantrel
