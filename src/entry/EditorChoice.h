// Which editor the plug-in opens: the web editor where a web view works on this
// machine, the native one otherwise. Decided once per process, so that every
// instance in a host uses the same kind for the life of the process. This is where the
// processor is joined to its editors: the plug-in's entry point and the app hand
// `createEditor` to the processors they make.
#pragma once

#include "plugin/ZavidezEdereveva.h"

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
 * opens an editor and never again, unless a web view failed in use (`WebEditor::givenUp`).
 * A web view that does not start is not an error: the native editor opens.
 * [message thread]
 */
Kind forThisProcess();

/** A new editor of `processor`, of the kind `forThisProcess` says; the caller owns it. [message thread] */
juce::AudioProcessorEditor* createEditor(ZavidezEdereveva& processor);

} // namespace vantrel::EditorChoice
