// The editor that shows the web page: a web view filling the editor, the bridge
// between the page and the processor, and the 33 ms timer that drives the pushes.
#pragma once

#include "editor/web/BridgeServices.h"
#include "editor/web/WebBridge.h"
#include "editor/web/WebResources.h"
#include "editor/web/WebViewHost.h"
#include "plugin/ZavidezEdereveva.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vantrel
{

class WebEditor : public juce::AudioProcessorEditor, private juce::Timer, private BridgeServices
{
public:
    static constexpr int kWidth = 1040;
    static constexpr int kHeight = 660;
    static constexpr juce::uint32 kBackground = 0xff131418;

    /**
     * Opens the page served by `resources` (the page compiled into the plug-in
     * unless a test serves its own). When no web view starts, the editor stays
     * and shows its background. [message thread]
     */
    explicit WebEditor(ZavidezEdereveva& processor,
                       WebViewProcess::ResourceLookup resources = &WebResources::find);
    ~WebEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** True while the web view's process is up. [message thread] */
    bool hasWebView() const noexcept { return browser.isRunning(); }

    /** Sends the page an event with a value as it stands (unpacked). [message thread] */
    void emitPageEvent(const juce::String& name, const juce::var& value) { browser.emitEvent(name, value); }

    /** The bridge, for tests and tools that look at what the page said. [message thread] */
    const WebBridge& getBridge() const noexcept { return bridge; }

private:
    void timerCallback() override;
    void pageEvent(const juce::String& eventId, const juce::var& payload);

    // BridgeServices
    void emitEvent(const juce::String& name, const juce::String& packedValue) override;
    juce::String getClipboardText() override;
    void setClipboardText(const juce::String& text) override;
    void openInBrowser(const juce::String& address) override;
    void scaleChanged(float scale) override;

    ZavidezEdereveva& processor;
    WebViewHost browser;
    WebBridge bridge; // after the browser: it goes first and ends the page's gestures

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebEditor)
};

} // namespace vantrel
