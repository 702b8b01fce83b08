// Which editor the plug-in opens: the web editor where a web view works on this
// machine, the native one otherwise. Decided once per process, so that every
// instance in a host uses the same kind for the life of the process.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vantrel::EditorChoice
{

enum class Kind
{
    web,
    native
};

/**
 * The choice: VANTREL_EDITOR set to "native" or "web" (any case, spaces trimmed)
 * decides; any other value or none asks `webViewWorks`, which is not called when
 * the variable decides.
 */
Kind decide(const juce::String& environmentValue, const std::function<bool()>& webViewWorks);

/**
 * The kind every editor in this process uses, computed the first time any instance
 * opens an editor and never again, unless the web view failed in use (see below).
 * A web view that does not start is not an error: the native editor opens.
 * [message thread]
 */
Kind forThisProcess();

/**
 * The web view failed in use (it died again right after a restart): every editor
 * this process opens from now on is native. [message thread]
 */
void fallBackToNative();

} // namespace vantrel::EditorChoice
