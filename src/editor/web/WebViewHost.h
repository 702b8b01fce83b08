// The editor's side of the web view: a component that starts the web-view process,
// embeds its window and carries events both ways, on the message thread.
#pragma once

#include "editor/web/WebViewChannel.h"
#include "editor/web/WebViewProcess.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

namespace vantrel
{

class WebViewHost : public juce::Component
{
public:
    /** An event the page emitted, with its payload. */
    std::function<void(const juce::String& eventId, const juce::var& payload)> onPageEvent;
    /** The page at this address finished loading. */
    std::function<void(const juce::String& address)> onLoaded;

    WebViewHost();
    ~WebViewHost() override;

    /**
     * Starts the web-view process and waits up to `timeoutMs` for its window.
     * False, with no process left behind, when no web view could start. [message thread]
     */
    bool start(const WebViewProcess::Setup& setup, int timeoutMs = 10000);

    /** True while the web-view process is up. [message thread] */
    bool isRunning() const noexcept { return child.fd >= 0; }

    /**
     * Hands an event to the page's listeners. Events sent while the page's own
     * messages are being handled go out together when that is done. [message thread]
     */
    void emitEvent(const juce::String& eventId, const juce::var& payload);

    /** Runs a script in the page. [message thread] */
    void runScript(const juce::String& script);

    /**
     * Starts a web-view process showing nothing and waits for its page to load:
     * whether a web view works on this machine. [message thread]
     */
    static bool probe(int timeoutMs = 15000);

    void resized() override;

private:
    void readable();
    void handle(char type, const std::string& payload);
    void flushScripts();
    void answerResource(const std::string& payload);

    WebViewProcess::Child child;
    WebViewProcess::ResourceLookup lookup = nullptr;
    WebViewChannel::Reader reader;
    std::unique_ptr<juce::XEmbedComponent> embedded;
    juce::String pendingScripts;
    bool handlingMessages = false;

    JUCE_DECLARE_NON_COPYABLE(WebViewHost)
};

} // namespace vantrel
