// Keeps one web-view process of this plug-in process warm between editors.
//
// Starting WebKit costs most of a web editor's open (the program, GTK, WebKit's own
// processes, the page and its WebAssembly). An editor that closes hands its running
// view here instead of ending it: the page is loaded afresh at once, so the next
// editor finds a page that has compiled its model and waits for its hello, and
// nothing of the old editor's page remains. The next editor of the same page takes
// it; an editor that finds none starts its own.
//
// A kept view that dies or stops answering is dropped, never shown: it is looked at
// when taken (reaped, then pinged; the editor gives up one that does not answer), and
// its own link watches it meanwhile. One kept longer than kKeepMs unused is ended,
// and so is the one kept when the plug-in's last instance closes (JUCE's shutdown).
#pragma once

#include "editor/web/WebViewLink.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace vantrel
{

class WebViewKeeper : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    /** How long a view is kept with no editor taking it. */
    static constexpr int kKeepMs = 5 * 60 * 1000;

    /** The one keeper of this process, made on first use. [message thread] */
    static WebViewKeeper& shared();

    /** Ends the kept view, if any, now (tests; the plug-in's shutdown does it too). [message thread] */
    static void endKeptView();

    ~WebViewKeeper() override;

    /**
     * Takes a running link whose page waits for an editor: it restarts its page and
     * holds what the page says. A link already kept is ended (one is enough); a link
     * that is not running, or has shown no window yet, is ended. [message thread]
     */
    void keep(std::unique_ptr<WebViewLink> link);

    /**
     * Keeps a link whose fresh page has talked to nobody (the editor choice's probe):
     * its page is not restarted. [message thread]
     */
    void keepFresh(std::unique_ptr<WebViewLink> link);

    /**
     * The kept link if it serves `setup` and its process is alive, pinged and with its
     * page's messages still held (the caller listens when ready); else null, and a
     * kept link that does not fit is ended. [message thread]
     */
    std::unique_ptr<WebViewLink> take(const WebViewProcess::Setup& setup);

    /** The kept view's process id, or -1. [message thread] */
    pid_t getKeptProcessId() const;

private:
    WebViewKeeper() = default;
    void timerCallback() override;
    void store(std::unique_ptr<WebViewLink> link);

    std::unique_ptr<WebViewLink> kept;
    juce::uint32 keptAtMs = 0;

    JUCE_DECLARE_NON_COPYABLE(WebViewKeeper)
};

} // namespace vantrel
