// The editor's side of the web view: a component that starts the web-view process,
// embeds its window and carries events both ways, on the message thread.
//
// Nothing here waits for the web view once it runs: what the socket does not take
// at once waits in a queue that is written as the process reads. A process that
// ends, or takes nothing from a waiting queue for kStallMs, is let go (killed if
// need be) and reported through onEnded; the editor decides what comes next.
#pragma once

#include "editor/web/WebViewChannel.h"
#include "editor/web/WebViewProcess.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

namespace vantrel
{

class WebViewHost : public juce::Component, private juce::Timer
{
public:
    /** An event the page emitted, with its payload. */
    std::function<void(const juce::String& eventId, const juce::var& payload)> onPageEvent;
    /** The page at this address finished loading. */
    std::function<void(const juce::String& address)> onLoaded;

    /**
     * The web-view process ended, or stopped reading: it is gone when this is called,
     * with a sentence saying why. Called on the message thread, possibly from inside
     * runScript or emitEvent: it must not start the view again itself.
     */
    std::function<void(const juce::String& why)> onEnded;

    /** How long a waiting queue may go untaken before the process counts as dead. */
    static constexpr int kStallMs = 3000;
    /** How much may wait for the process at most; more means it is not reading. */
    static constexpr size_t kMaxQueuedBytes = size_t{64} << 20;

    WebViewHost();
    ~WebViewHost() override;

    /**
     * Starts the web-view process without waiting for it: its window is embedded when
     * it is announced. A process that shows no window within `timeoutMs`, or says it
     * cannot start, ends (onEnded). False, with no process left behind, when no
     * process could be made. [message thread]
     */
    bool start(const WebViewProcess::Setup& setup, int timeoutMs = 10000);

    /** True while the web-view process is up (starting or showing). [message thread] */
    bool isRunning() const noexcept { return child.fd >= 0; }

    /** The web-view process's id, or -1. [message thread] */
    pid_t getProcessId() const noexcept { return child.pid; }

    /** Bytes waiting for the web-view process to read them. [message thread] */
    size_t getQueuedBytes() const noexcept { return outgoing.size() - outgoingStart; }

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
    void timerCallback() override;
    void readable();
    void handle(char type, const std::string& payload);
    void flushScripts();
    void answerResource(const std::string& payload);
    /** Queues `bytes` behind what waits and writes what the socket takes now. */
    void send(std::string_view bytes);
    /** Writes what the socket takes now; false when the process has gone. */
    bool flush();
    /** Lets the process go (killing it if it lingers) and reports why. */
    void end(const juce::String& why);

    WebViewProcess::Child child;
    WebViewProcess::ResourceLookup lookup = nullptr;
    WebViewChannel::Reader reader;
    std::unique_ptr<juce::XEmbedComponent> embedded;
    juce::String pendingScripts;
    std::string outgoing; // frames the socket has not taken yet, from outgoingStart on
    size_t outgoingStart = 0;
    juce::uint32 lastProgressMs = 0; // when the queue was last empty or the process last read
    juce::uint32 startedAtMs = 0;
    juce::uint32 startTimeoutMs = 0;
    bool handlingMessages = false;

    JUCE_DECLARE_NON_COPYABLE(WebViewHost)
};

} // namespace vantrel
