#include "entry/EditorChoice.h"

#include "editor/native/NativeEditorFactory.h"

#ifndef VANTREL_WEB_EDITOR
#define VANTREL_WEB_EDITOR 1
#endif

#if VANTREL_WEB_EDITOR
#include "editor/web/WebEditor.h"
#include "editor/web/WebViewHost.h"
#endif

namespace vantrel::EditorChoice
{

Kind decide(const juce::String& environmentValue, const std::function<bool()>& webViewWorks)
{
    const auto value = environmentValue.trim().toLowerCase();
    if (value == "native")
        return Kind::native;
    if (value == "web")
        return Kind::web;
    return webViewWorks() ? Kind::web : Kind::native;
}

Kind forThisProcess()
{
#if !VANTREL_WEB_EDITOR
    return Kind::native; // built without a web view (Windows)
#else
    // A web view given up on in use (it died again right after a restart) is not tried again.
    if (WebEditor::givenUp())
        return Kind::native;
    // Thread-safe static initialisation: computed once, by the first editor.
    static const Kind kind = decide(juce::SystemStats::getEnvironmentVariable("VANTREL_EDITOR", {}),
                                    [] { return WebViewHost::probe(); });
    return kind;
#endif
}

juce::AudioProcessorEditor* createEditor(ZavidezEdereveva& processor)
{
#if VANTREL_WEB_EDITOR
    if (forThisProcess() == Kind::web)
        return new WebEditor(processor, &WebResources::find, &createNativeEditor);
#endif
    return createNativeEditor(processor);
}

} // namespace vantrel::EditorChoice
