// One running web-view process and the editor's end of its channel, on the message
// thread: it starts the process, serves the page's files, passes the page's
// messages on and watches that the process lives and reads.
//
// Nothing here waits for the process once it runs: what the socket does not take
// at once waits in a queue that is written as the process reads. A process that
// ends, or takes nothing from a waiting queue (or answers no ping) for kStallMs, is
// let go (killed if need be) and reported through onEnded.
//
// A link outlives the editor that showed it: an editor that closes hands its link to
// WebViewKeeper, which restarts the page and holds what the new page says until the
// next editor listens (see hold and listen).
#pragma once

#include "editor/web/WebViewChannel.h"
#include "editor/web/WebViewProcess.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel
{

class WebViewLink : private juce::Timer, private juce::AsyncUpdater
{
public:
    /** A step of the process's start and when it happened (steady clock, ms). */
    struct Mark
    {
        std::string step;
        double ms = 0.0;
    };

    /** The process announced its window (an X window id). */
    std::function<void(unsigned long window)> onWindow;
    /** An event the page emitted, with its payload (not while held). */
    std::function<void(const juce::String& eventId, const juce::var& payload)> onPageEvent;
    /** The process answered a ping. */
    std::function<void()> onAnswer;
    /** The page at this address finished loading. */
    std::function<void(const juce::String& address)> onLoaded;
    /**
     * The process ended, or stopped reading: it is gone when this is called, with a
     * sentence saying why. Called from inside this link's own calls: it must not
     * delete the link.
     */
    std::function<void(const juce::String& why)> onEnded;

    /** How long a waiting queue or a ping may go unanswered before the process counts as dead. */
    static constexpr int kStallMs = 3000;
    /** How much may wait for the process at most; more means it is not reading. */
    static constexpr size_t kMaxQueuedBytes = size_t{64} << 20;
    /** How much a page may say while nobody listens; more and it is not a page that waits. */
    static constexpr size_t kMaxHeldBytes = size_t{1} << 20;

    WebViewLink() = default;
    /** Asks the process to quit; one that has not read what it was sent is killed. */
    ~WebViewLink() override;

    /**
     * Starts the process without waiting for it. One that shows no window within
     * `timeoutMs`, or says it cannot start, ends (onEnded). False, with no process
     * left behind, when no process could be made. [message thread]
     */
    bool start(const WebViewProcess::Setup& setup, int timeoutMs = 10000);

    /**
     * Handles what the process sends until its page asks for its first file (WebKit's
     * own processes are up) or has loaded, blocking the message thread for at most
     * `timeoutMs`: whether a web view works here. False, with the process ended, when
     * it did not. [message thread]
     */
    bool waitUntilLoading(int timeoutMs);

    /** True while the process is up: starting, showing or kept. [message thread] */
    bool isRunning() const noexcept { return child.fd >= 0; }

    /** Looks whether the process has ended (reaping it); false and onEnded when it has. [message thread] */
    bool checkAlive();

    /** True when this process was started with `setup`, so it shows what `setup` shows. [message thread] */
    bool serves(const WebViewProcess::Setup& setup) const;

    /** The process's id, or -1. [message thread] */
    pid_t getProcessId() const noexcept { return child.pid; }

    /** The process's window, once announced; 0 before. [message thread] */
    unsigned long getWindow() const noexcept { return window; }

    /** Bytes waiting for the process to read them. [message thread] */
    size_t getQueuedBytes() const noexcept { return outgoing.size() - outgoingStart; }

    /** The steps of this process's start so far, both sides' on one clock. [message thread] */
    const std::vector<Mark>& getMarks() const noexcept { return marks; }

    /** Hands an event to the page's listeners (see runScript). [message thread] */
    void emitEvent(const juce::String& eventId, const juce::var& payload);

    /**
     * Runs a script in the page. Scripts sent while the page's own messages are being
     * handled go out together when that is done. [message thread]
     */
    void runScript(const juce::String& script);

    /**
     * Loads the start page afresh: nothing the old page still says is passed on, and
     * the new page's messages are held (hold) until an editor listens. [message thread]
     */
    void restartPage();

    /** From now on the page's messages wait here instead of going to onPageEvent. [message thread] */
    void hold();

    /** Passes on, soon and in order, what the page said while held, and all it says from now on. [message
     * thread] */
    void listen();

    /** Asks for an answer: a process that gives none within kStallMs ends. [message thread] */
    void ping();

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void readable();
    void handle(char type, const std::string& payload);
    void pageMessage(const juce::String& text);
    void flushScripts();
    void answerResource(const std::string& payload);
    void mark(std::string step, double ms);
    /** Queues `bytes` behind what waits and writes what the socket takes now. */
    void send(std::string_view bytes);
    /** Writes what the socket takes now; false when the process has gone. */
    bool flush();
    /** Lets the process go (killing it if it lingers) and reports why. */
    void end(const juce::String& why);

    WebViewProcess::Child child;
    WebViewProcess::Setup setup;
    WebViewChannel::Reader reader;
    unsigned long window = 0;
    juce::String pendingScripts;
    std::string outgoing; // frames the socket has not taken yet, from outgoingStart on
    size_t outgoingStart = 0;
    std::vector<std::pair<juce::String, juce::var>> held; // page events nobody listened to yet
    size_t heldBytes = 0;
    std::vector<Mark> marks;
    juce::uint32 lastProgressMs = 0; // when the queue was last empty or the process last read
    juce::uint32 startedAtMs = 0;
    juce::uint32 startTimeoutMs = 0;
    juce::uint32 awaitingSinceMs = 0; // when a ping or a page reset went out unanswered; 0: none
    bool handlingMessages = false;
    bool holding = false;
    bool droppingOldPage = false; // between a page reset and its acknowledgement
    bool fileAsked = false;       // the page asked for a file

    JUCE_DECLARE_NON_COPYABLE(WebViewLink)
};

} // namespace vantrel
