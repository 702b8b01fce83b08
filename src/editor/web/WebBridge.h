// The web editor's bridge to the processor, without any web view: the page's native
// functions, the events pushed to it and the timer that decides when to push.
//
// The web editor owns one and hands it the calls the page makes; the command-line
// bridge owns one and hands it lines from standard input. Everything here runs on
// the message thread and is never re-entered.
#pragma once

#include "editor/web/BridgeRecords.h"
#include "editor/web/BridgeServices.h"
#include "plugin/ZavidezEdereveva.h"
#include "storage/UserLibrary.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>

namespace vantrel
{

class WebBridge : private juce::ChangeListener
{
public:
    /** The native functions, in the order they are registered with the web view. */
    static constexpr std::array<const char*, 22> kNativeFunctions{
        "hello",   "log",        "ready",    "setPattern",   "auditionPattern", "showLayer",
        "setSlot", "setPreview", "setChain", "setParam",     "gesture",         "undo",
        "redo",    "setNotice",  "openNews", "checkUpdates", "download",        "setScale",
        "library", "copy",       "paste",    "app"};

    /** The editor's timer period. */
    static constexpr int kTimerMs = 33;

    /**
     * A bridge for `processor` that pushes through `services`, with its own copy of
     * the user library kept in `libraryFile`. Listens to the processor's changes
     * (the update checker's included). [message thread]
     */
    WebBridge(ZavidezEdereveva& processor, BridgeServices& services,
              juce::File libraryFile = UserLibrary::defaultFile());

    /** Ends every gesture the page left open and stops listening. [message thread] */
    ~WebBridge() override;

    /**
     * Runs the native function `name` with the arguments as the page passed them:
     * one "json:" string holding an array becomes the argument list. Returns the
     * packed answer; an unknown name answers a packed null. [message thread]
     */
    juce::String call(const juce::String& name, const juce::Array<juce::var>& arguments);

    /**
     * The page went away (its web view ended): ends the gestures it left open; a new
     * page starts over with "hello". [message thread]
     */
    void pageGone();

    /** One run of the editor's 33 ms timer. [message thread] */
    void tick();

    /** Builds the state record and pushes it when forced or changed. [message thread] */
    void pushState(bool force);

    /** [message thread] */
    bool isHelloSeen() const noexcept { return helloSeen; }
    /** The layer whose peaks are pushed. [message thread] */
    int getShownLayer() const noexcept { return shownLayer; }
    /** The last report the page sent with "ready". [message thread] */
    const juce::var& getReadyReport() const noexcept { return readyReport; }
    /** Everything the page sent with "log". [message thread] */
    const juce::StringArray& getPageLog() const noexcept { return pageLog; }

    /** Writes "Vantrel " and the message to the error stream when VANTREL_WEB_DEBUG is set. */
    static void debugLine(const juce::String& message);

private:
    using Args = const juce::Array<juce::var>&;

    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    juce::var dispatch(const juce::String& name, Args args);
    juce::var hello();
    juce::var setPattern(Args args);
    juce::var auditionPattern(Args args);
    juce::var showLayer(Args args);
    juce::var setSlot(Args args);
    juce::var setPreview(Args args);
    juce::var setChain(Args args);
    juce::var setParam(Args args);
    juce::var gesture(Args args);
    juce::var library(Args args);
    juce::var paste();
    juce::var app(Args args);

    /** Takes a change number, then pushes the state with force. */
    void changed(const juce::var& changeNumber);
    void pushPeaks();
    void pushAppState();
    void checkLibraryFile();
    void emit(const char* event, const juce::var& value);

    /** A stamp of the library file that changes with every rewrite (0 when missing). */
    juce::int64 libraryFileStamp() const;

    ZavidezEdereveva& processor;
    BridgeServices& services;
    UserLibrary userLibrary;
    AppInterface* appInterface; // the standalone app's transport; null in the plug-in

    juce::String lastStateText;
    juce::String lastAppText;
    juce::String lastPeaksText;
    int shownLayer = 0;
    juce::int64 libraryStamp = 0;
    double seq = 0.0;
    juce::var readyReport;
    juce::StringArray pageLog;
    juce::StringArray openGestures;
    bool helloSeen = false;

    // Timer bookkeeping.
    std::uint32_t lastUpdates = 0;
    int staleTicks = 0;
    bool lastRunning = false;
    juce::int64 tickCount = 0;

    JUCE_DECLARE_NON_COPYABLE(WebBridge)
};

} // namespace vantrel
