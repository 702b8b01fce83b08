// The editor's side of the web view: a component that shows a web-view process's
// window (embedded by XEmbed) and carries events both ways, on the message thread.
//
// The process and its channel are a WebViewLink. The host takes the one this plug-in
// process keeps warm when it serves the same page (see WebViewKeeper) and starts its
// own otherwise; when it goes, a link still running is handed back to be kept. A link
// that ends is reported through onEnded; the editor decides what comes next.
#pragma once

#include "editor/web/WebViewLink.h"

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

    /**
     * The web-view process ended, or stopped reading: it is gone when this is called,
     * with a sentence saying why. Called on the message thread, possibly from inside
     * runScript or emitEvent: it must not start the view again itself.
     */
    std::function<void(const juce::String& why)> onEnded;

    static constexpr int kStallMs = WebViewLink::kStallMs;

    WebViewHost();
    /** Hands a running view back to be kept for the next editor, or ends it. */
    ~WebViewHost() override;

    /**
     * Shows a web view of `setup`: the kept one when it serves the same page, or a new
     * process started without waiting for it (its window is embedded when it is
     * announced). A process that shows no window within `timeoutMs`, or says it
     * cannot start, ends (onEnded). False, with no process left behind, when no
     * process could be made. [message thread]
     */
    bool start(const WebViewProcess::Setup& setup, int timeoutMs = 10000);

    /** True while the web-view process is up (starting or showing). [message thread] */
    bool isRunning() const noexcept { return link != nullptr && link->isRunning(); }

    /** The web-view process's id, or -1. [message thread] */
    pid_t getProcessId() const noexcept { return link != nullptr ? link->getProcessId() : -1; }

    /** Bytes waiting for the web-view process to read them. [message thread] */
    size_t getQueuedBytes() const noexcept { return link != nullptr ? link->getQueuedBytes() : 0; }

    /** True when the view shown was kept from an editor before. [message thread] */
    bool isReused() const noexcept { return reused; }

    /**
     * True when the view that ended was a kept one that never showed (it had died or
     * stopped while kept): no sign that a new one would fail. [message thread]
     */
    bool keptViewFailed() const noexcept { return keptFailed; }

    /** The steps of the shown process's start (see WebViewLink::getMarks). [message thread] */
    std::vector<WebViewLink::Mark> getMarks() const
    {
        return link != nullptr ? link->getMarks() : std::vector<WebViewLink::Mark>{};
    }

    /**
     * Hands an event to the page's listeners. Events sent while the page's own
     * messages are being handled go out together when that is done. [message thread]
     */
    void emitEvent(const juce::String& eventId, const juce::var& payload);

    /** Runs a script in the page. [message thread] */
    void runScript(const juce::String& script);

    /**
     * Starts a web-view process of `setup` and waits for its page to load: whether a
     * web view works on this machine. A view that works and serves a page of its own
     * (`setup.lookup`) is kept for the first editor, so the probe costs that editor
     * no second start. [message thread]
     */
    static bool probe(const WebViewProcess::Setup& setup = {}, int timeoutMs = 15000);

    void resized() override;

private:
    void embed(unsigned long window);
    void ended(const juce::String& why);

    std::unique_ptr<WebViewLink> link;
    std::unique_ptr<juce::XEmbedComponent> embedded;
    bool reused = false;
    bool keptFailed = false;

    JUCE_DECLARE_NON_COPYABLE(WebViewHost)
};

} // namespace vantrel
