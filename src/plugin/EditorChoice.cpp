/*
 * Picks the editor kind once per process and caches it in a function-local static; calling
 * fallBackToNative later overrides that cache, because the flag is checked before it.
 */
#include "plugin/EditorChoice.h"

#include "editor/web/WebViewHost.h"

namespace vantrel::EditorChoice
{

Kind decide(const juce::String& environmentValue, const std::function<bool()>& webViewWorks)
{
    // For example, " Native " trims and lowers to "native"; any other text, empty included, falls
    // through to the probe.
    const auto value = environmentValue.trim().toLowerCase();
    if (value == "native")
        return Kind::native;
    if (value == "web")
        return Kind::web;
    return webViewWorks() ? Kind::web : Kind::native;
}

namespace
{
bool fellBack = false; // [message thread]
}

Kind forThisProcess()
{
    if (fellBack)
        return Kind::native;
    // Thread-safe static initialisation: computed once, by the first editor.
    static const Kind kind = decide(juce::SystemStats::getEnvironmentVariable("VANTREL_EDITOR", {}),
                                    [] { return WebViewHost::probe(); });
    return kind;
}

void fallBackToNative()
{
    fellBack = true;
}

} // namespace vantrel::EditorChoice
