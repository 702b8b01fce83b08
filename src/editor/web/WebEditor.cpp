/*
 * Hosts the page in a WebViewHost, turns its "__juce__invoke" events into bridge calls answered
 * with "__juce__complete" events, and serves the bridge as its BridgeServices. The 33 ms timer
 * first deals with a view that ended, restarting it or putting the native editor in its place, and
 * ticks the bridge only while no native editor is shown. The browser's end callback only sets
 * viewEnded, so the restart runs later from the timer. Once a native editor is made, scale changes
 * no longer resize the window.
 */
#include "editor/web/WebEditor.h"

#include "editor/web/BridgeJson.h"
#include "editor/web/PageContract.h"
#include "storage/Links.h"
#include "storage/UiSettings.h"

#include <cmath>

namespace vantrel
{

namespace
{
// Shared by every editor in the process; only showNativeEditor sets it, and nothing clears it.
bool givenUpInThisProcess = false; // [message thread]
}

bool WebEditor::givenUp()
{
    return givenUpInThisProcess;
}

WebEditor::WebEditor(ZavidezEdereveva& p, WebViewProcess::ResourceLookup resources,
                     NativeEditorMaker makeNative)
    : juce::AudioProcessorEditor(p), processor(p), makeNativeEditor(makeNative), bridge(p, *this)
{
    setOpaque(true);
    addAndMakeVisible(browser);
    browser.onPageEvent = [this](const juce::String& id, const juce::var& payload)
    { pageEvent(id, payload); };
    browser.onEnded = [this](const juce::String& why)
    {
        // Called from inside the browser: the restart waits for the next tick.
        WebBridge::debugLine(why);
        viewEnded = true;
    };
    scaleChanged(UiSettings::shared().getScale());

    setup.lookup = resources;
    juce::StringArray functions;
    for (const char* f : WebBridge::kNativeFunctions)
        functions.add(f);
    // The page script gets the names in kNativeFunctions order, the same list pageEvent checks
    // before calling the bridge.
    setup.pageScript = PageContract::script(functions, BridgeRecords::platformName()).toStdString();
    setup.startAddress = WebViewProcess::kRoot;
    // Drops the alpha byte: 0xff131418 becomes 0x131418.
    setup.backgroundRgb = kBackground & 0xffffff;
    if (!browser.start(setup))
        showNativeEditor("the web view did not start");
    startTimer(WebBridge::kTimerMs);
}

WebEditor::~WebEditor()
{
    // The bridge (declared after the browser) goes first: it ends the gestures the
    // page left open and stops listening; then the web view's process is stopped.
    stopTimer();
    if (nativeEditor != nullptr)
        nativeEditor->removeComponentListener(this);
}

void WebEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}

void WebEditor::resized()
{
    browser.setBounds(getLocalBounds());
    if (nativeEditor != nullptr)
        nativeEditor->setTopLeftPosition(0, 0);
}

void WebEditor::timerCallback()
{
    // Recovery comes before the tick, so the bridge has already been told the page is gone when it
    // next ticks.
    if (viewEnded)
        recover();
    if (nativeEditor == nullptr)
        bridge.tick();
}

void WebEditor::recover()
{
    viewEnded = false;
    // Whatever the page was in the middle of ended with it.
    bridge.pageGone();
    const auto now = juce::Time::getMillisecondCounter();
    // The first end never counts as quick because restarted is still false. With a restart at
    // 10000 ms and a new end at 25000 ms, 15000 < 30000, so the native editor is shown instead of
    // another restart.
    if (restarted && now - restartedAtMs < kQuickRestartMs)
    {
        showNativeEditor("the web view ended again within " + juce::String(kQuickRestartMs / 1000) +
                         " s of its restart");
        return;
    }
    WebBridge::debugLine("restarting the web view");
    restarted = true;
    restartedAtMs = now;
    if (!browser.start(setup))
        showNativeEditor("the web view did not start again");
}

void WebEditor::showNativeEditor(const juce::String& why)
{
    WebBridge::debugLine(why + "; the native editor takes its place for the rest of this session");
    givenUpInThisProcess = true;
    browser.setVisible(false);
    // Without a maker the process is still marked as given up, and the window only paints its
    // background.
    if (makeNativeEditor == nullptr)
        return;
    nativeEditor.reset(makeNativeEditor(processor));
    addAndMakeVisible(*nativeEditor);
    nativeEditor->setTopLeftPosition(0, 0);
    nativeEditor->addComponentListener(this);
    // From here the window takes the native editor's size, and componentMovedOrResized keeps it
    // following later resizes.
    setSize(nativeEditor->getWidth(), nativeEditor->getHeight());
}

void WebEditor::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    // The native editor sizes itself (its window size setting): the window follows it.
    if (&component == nativeEditor.get() && wasResized)
        setSize(component.getWidth(), component.getHeight());
}

void WebEditor::pageEvent(const juce::String& eventId, const juce::var& payload)
{
    // Other page events are ignored.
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
    // An unknown name still gets a completion, with a null result, so the page's promise for
    // resultId is settled rather than left waiting.
    auto* complete = new juce::DynamicObject();
    complete->setProperty("promiseId", payload["resultId"]);
    complete->setProperty("result", known ? juce::var(bridge.call(name, arguments)) : juce::var());
    browser.emitEvent("__juce__complete", juce::var(complete));
}

void WebEditor::emitEvent(const juce::String& name, const juce::String& packedValue)
{
    // Once the browser is hidden for the native editor, the bridge's pushes are dropped.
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
    if (nativeEditor != nullptr)
        return;
    // For example, scale 1.25 gives 1300 by 825.
    setSize(static_cast<int>(std::lround(kWidth * scale)), static_cast<int>(std::lround(kHeight * scale)));
}

} // namespace vantrel
