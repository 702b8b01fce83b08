// The editor that shows the web page: a web view filling the editor, the bridge
// between the page and the processor, and the 33 ms timer that drives the pushes.
//
// A web view that ends (killed, crashed, or no longer reading) is started again and
// the page, which keeps nothing of its own, starts over from the processor. One that
// ends again within kQuickRestartMs of its restart is given up on: the native editor
// takes its place in this window, and every editor of the process is native from
// then on.
#pragma once

#include "editor/web/BridgeServices.h"
#include "editor/web/WebBridge.h"
#include "editor/web/WebResources.h"
#include "editor/web/WebViewHost.h"
#include "plugin/ZavidezEdereveva.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vantrel
{

class WebEditor : public juce::AudioProcessorEditor,
                  private juce::Timer,
                  private juce::ComponentListener,
                  private BridgeServices
{
public:
    /** A web view that ends again this soon after a restart is not restarted. */
    static constexpr juce::uint32 kQuickRestartMs = 30000;

    static constexpr int kWidth = 1040;
    static constexpr int kHeight = 660;
    static constexpr juce::uint32 kBackground = 0xff131418;

    /** Makes the editor shown in place of a web view given up on; the caller owns it. */
    using NativeEditorMaker = juce::AudioProcessorEditor* (*)(ZavidezEdereveva&);

    /**
     * Opens the page served by `resources` (the page compiled into the plug-in
     * unless a test serves its own). When no web view starts, the editor that
     * `makeNative` makes takes its place (the plug-in passes the native editor's
     * maker; without one the window stays empty). [message thread]
     */
    explicit WebEditor(ZavidezEdereveva& processor,
                       WebViewProcess::ResourceLookup resources = &WebResources::find,
                       NativeEditorMaker makeNative = nullptr);

    /**
     * True once a web view in this process was given up on: from then on the plug-in
     * opens native editors. [message thread]
     */
    static bool givenUp();
    ~WebEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** True while the web view's process is up. [message thread] */
    bool hasWebView() const noexcept { return browser.isRunning(); }

    /** The web view's process id, or -1. [message thread] */
    pid_t getWebViewProcessId() const noexcept { return browser.getProcessId(); }

    /** Bytes waiting for the web view to read them. [message thread] */
    size_t getQueuedBytes() const noexcept { return browser.getQueuedBytes(); }

    /** The native editor shown in place of a failed web view, or null. [message thread] */
    juce::AudioProcessorEditor* getNativeEditor() const noexcept { return nativeEditor.get(); }

    /** Sends the page an event with a value as it stands (unpacked). [message thread] */
    void emitPageEvent(const juce::String& name, const juce::var& value) { browser.emitEvent(name, value); }

    /** The bridge, for tests and tools that look at what the page said. [message thread] */
    const WebBridge& getBridge() const noexcept { return bridge; }

private:
    void timerCallback() override;
    void pageEvent(const juce::String& eventId, const juce::var& payload);
    /** Restarts the web view that ended, or gives it up for the native editor. */
    void recover();
    void showNativeEditor(const juce::String& why);
    void componentMovedOrResized(juce::Component& component, bool moved, bool resized) override;

    // BridgeServices
    void emitEvent(const juce::String& name, const juce::String& packedValue) override;
    juce::String getClipboardText() override;
    void setClipboardText(const juce::String& text) override;
    void openInBrowser(const juce::String& address) override;
    void scaleChanged(float scale) override;

    ZavidezEdereveva& processor;
    NativeEditorMaker makeNativeEditor;
    WebViewProcess::Setup setup;
    WebViewHost browser;
    WebBridge bridge; // after the browser: it goes first and ends the page's gestures
    std::unique_ptr<juce::AudioProcessorEditor> nativeEditor;
    bool viewEnded = false;
    bool restarted = false;
    juce::uint32 restartedAtMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebEditor)
};

} // namespace vantrel
