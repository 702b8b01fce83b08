#include "editor/web/WebViewHost.h"

#include "editor/web/WebViewKeeper.h"

namespace vantrel
{

namespace
{

// JUCE's embedding component answers a ConfigureNotify of its client window by queueing a
// call on the message queue that holds a plain pointer to itself: deleted at once, the call
// runs on freed memory (the host crashed this way when a web view died right after a
// resize). The component is cut from its client first (which leaves the client's window
// unmapped below the root, for the next editor to embed), so that no more calls are
// queued, and deleted by a call queued behind the ones already waiting. [message thread]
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
    discard(std::move(embedded));
    // A view that runs and has read all it was sent is kept for the next editor; the
    // keeper ends one it cannot keep.
    if (link != nullptr && link->isRunning() && link->getQueuedBytes() == 0)
        WebViewKeeper::shared().keep(std::move(link));
}

bool WebViewHost::start(const WebViewProcess::Setup& setup, int timeoutMs)
{
    discard(std::move(embedded));
    link = WebViewKeeper::shared().take(setup);
    reused = link != nullptr;
    keptFailed = false;
    if (link == nullptr)
    {
        link = std::make_unique<WebViewLink>();
        if (!link->start(setup, timeoutMs))
        {
            link.reset();
            return false;
        }
    }
    link->onWindow = [this](unsigned long window) { embed(window); };
    link->onPageEvent = [this](const juce::String& id, const juce::var& payload)
    {
        if (onPageEvent)
            onPageEvent(id, payload);
    };
    link->onEnded = [this](const juce::String& why) { ended(why); };
    // A kept view is shown once it has answered the keeper's ping: one that stopped
    // is never shown.
    if (reused)
        link->onAnswer = [this] { embed(link->getWindow()); };
    // What a kept page said while it waited reaches the editor on the next turn of the loop.
    link->listen();
    return true;
}

bool WebViewHost::probe(const WebViewProcess::Setup& setup, int timeoutMs)
{
    auto probing = std::make_unique<WebViewLink>();
    if (!probing->start(setup, timeoutMs))
        return false;
    // The window comes first; the page loads once WebKit's own processes are up. The
    // rest of the page loads while the view is kept, and what the page says meanwhile
    // waits for the editor.
    probing->hold();
    if (!probing->waitUntilLoading(timeoutMs) || probing->getWindow() == 0)
        return false;
    if (setup.lookup != nullptr)
        WebViewKeeper::shared().keepFresh(std::move(probing));
    return true;
}

void WebViewHost::embed(unsigned long window)
{
    if (embedded != nullptr)
        return;
    // The X server holds the window and its XEmbed properties by the time it is announced.
    embedded = std::make_unique<juce::XEmbedComponent>(window, true, false);
    addAndMakeVisible(*embedded);
    resized();
}

void WebViewHost::ended(const juce::String& why)
{
    keptFailed = reused && embedded == nullptr;
    discard(std::move(embedded));
    if (onEnded)
        onEnded(why);
}

void WebViewHost::resized()
{
    if (embedded != nullptr)
        embedded->setBounds(getLocalBounds());
}

void WebViewHost::emitEvent(const juce::String& eventId, const juce::var& payload)
{
    if (link != nullptr)
        link->emitEvent(eventId, payload);
}

void WebViewHost::runScript(const juce::String& script)
{
    if (link != nullptr)
        link->runScript(script);
}

} // namespace vantrel
