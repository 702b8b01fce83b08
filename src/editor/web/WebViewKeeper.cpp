#include "editor/web/WebViewKeeper.h"

#include "editor/web/WebBridge.h"

namespace vantrel
{

namespace
{
WebViewKeeper* instance = nullptr; // [message thread]
}

WebViewKeeper& WebViewKeeper::shared()
{
    if (instance == nullptr)
        instance = new WebViewKeeper(); // deleted at JUCE's shutdown
    return *instance;
}

void WebViewKeeper::endKeptView()
{
    if (instance != nullptr)
    {
        instance->stopTimer();
        instance->kept.reset();
    }
}

WebViewKeeper::~WebViewKeeper()
{
    stopTimer();
    kept.reset();
    if (instance == this)
        instance = nullptr;
}

void WebViewKeeper::keep(std::unique_ptr<WebViewLink> link)
{
    if (link == nullptr || !link->isRunning() || link->getWindow() == 0)
        return;
    link->restartPage();
    store(std::move(link));
}

void WebViewKeeper::keepFresh(std::unique_ptr<WebViewLink> link)
{
    if (link == nullptr || !link->isRunning())
        return;
    link->hold();
    store(std::move(link));
}

void WebViewKeeper::store(std::unique_ptr<WebViewLink> link)
{
    link->onWindow = nullptr;
    link->onPageEvent = nullptr;
    link->onLoaded = nullptr;
    link->onAnswer = nullptr;
    // The link may not be deleted from inside its own call: it is let go on the next tick.
    link->onEnded = [](const juce::String& why) { WebBridge::debugLine("the kept web view ended: " + why); };
    kept = std::move(link); // one kept before is ended here
    keptAtMs = juce::Time::getMillisecondCounter();
    startTimer(1000);
}

std::unique_ptr<WebViewLink> WebViewKeeper::take(const WebViewProcess::Setup& setup)
{
    stopTimer();
    auto link = std::move(kept);
    if (link == nullptr || !link->serves(setup) || !link->checkAlive())
        return nullptr; // ends a link that does not fit or has died
    link->onEnded = nullptr;
    // A process that stopped (not dead, not reading) would show a window that never
    // paints: it must answer first (its window is shown then), or it ends within the
    // stall time.
    link->ping();
    return link;
}

pid_t WebViewKeeper::getKeptProcessId() const
{
    return kept != nullptr ? kept->getProcessId() : -1;
}

void WebViewKeeper::timerCallback()
{
    if (kept == nullptr || !kept->isRunning() ||
        juce::Time::getMillisecondCounter() - keptAtMs > static_cast<juce::uint32>(kKeepMs))
    {
        kept.reset();
        stopTimer();
    }
}

} // namespace vantrel
