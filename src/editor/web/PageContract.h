// The script every page gets before its own: `window.__JUCE__`, the page-side
// contract of JUCE 8's web browser component, built on the web view's script
// messages. A page written for that contract runs here unchanged and cannot tell
// which web view it is in.
#pragma once

#include <juce_core/juce_core.h>

namespace vantrel::PageContract
{

/**
 * The script: `window.__JUCE__.backend` with emitEvent, addEventListener,
 * removeEventListener and emitByBackend, and `window.__JUCE__.initialisationData`
 * listing the native functions and the platform.
 */
juce::String script(const juce::StringArray& nativeFunctions, const juce::String& platform);

/** The script that hands one event with its payload to the page's listeners. */
juce::String eventScript(const juce::String& eventId, const juce::var& payload);

} // namespace vantrel::PageContract
