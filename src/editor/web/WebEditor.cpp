#include "editor/web/WebEditor.h"

#include "editor/web/BridgeJson.h"
#include "editor/web/PageContract.h"
#include "storage/Links.h"
#include "storage/UiSettings.h"

#include <cmath>

namespace vantrel
{

WebEditor::WebEditor(ZavidezEdereveva& p, WebViewProcess::ResourceLookup resources)
    : juce::AudioProcessorEditor(p), processor(p), bridge(p, *this)
{
    setOpaque(true);
    addAndMakeVisible(browser);
    browser.onPageEvent = [this](const juce::String& id, const juce::var& payload)
    { pageEvent(id, payload); };
    scaleChanged(UiSettings::shared().getScale());

    WebViewProcess::Setup setup;
    setup.lookup = resources;
    juce::StringArray functions;
    for (const char* f : WebBridge::kNativeFunctions)
        functions.add(f);
    setup.pageScript = PageContract::script(functions, BridgeRecords::platformName()).toStdString();
    setup.startAddress = WebViewProcess::kRoot;
    setup.backgroundRgb = kBackground & 0xffffff;
    if (!browser.start(setup))
        WebBridge::debugLine("the web view did not start");
    startTimer(WebBridge::kTimerMs);
}

WebEditor::~WebEditor()
{
    // The bridge (declared after the browser) goes first: it ends the gestures the
    // page left open and stops listening; then the web view's process is stopped.
    stopTimer();
}

void WebEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}

void WebEditor::resized()
{
    browser.setBounds(getLocalBounds());
}

void WebEditor::timerCallback()
{
    bridge.tick();
}

void WebEditor::pageEvent(const juce::String& eventId, const juce::var& payload)
{
    if (eventId != "__juce__invoke")
        return;
    const auto name = payload["name"].toString();
    const auto params = payload["params"];
    juce::Array<juce::var> arguments;
    if (auto* list = params.getArray())
        arguments = *list;

    // Calls are answered at once and in the order they came.
    const bool known = std::any_of(WebBridge::kNativeFunctions.begin(), WebBridge::kNativeFunctions.end(),
                                   [&](const char* f) { return name == f; });
    auto* complete = new juce::DynamicObject();
    complete->setProperty("promiseId", payload["resultId"]);
    complete->setProperty("result", known ? juce::var(bridge.call(name, arguments)) : juce::var());
    browser.emitEvent("__juce__complete", juce::var(complete));
}

void WebEditor::emitEvent(const juce::String& name, const juce::String& packedValue)
{
    if (browser.isVisible())
        browser.emitEvent(name, packedValue);
}

juce::String WebEditor::getClipboardText()
{
    return juce::SystemClipboard::getTextFromClipboard();
}

void WebEditor::setClipboardText(const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard(text);
}

void WebEditor::openInBrowser(const juce::String& address)
{
    Links::open(address);
}

void WebEditor::scaleChanged(float scale)
{
    setSize(static_cast<int>(std::lround(kWidth * scale)), static_cast<int>(std::lround(kHeight * scale)));
}

} // namespace vantrel
