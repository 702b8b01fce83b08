#include "entry/EditorChoice.h"

#include "editor/native/NativeEditorFactory.h"
#include "editor/web/WebEditor.h"
#include "editor/web/WebViewHost.h"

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
    // A web view given up on in use (it died again right after a restart) is not tried again.
    if (WebEditor::givenUp())
        return Kind::native;
    // Thread-safe static initialisation: computed once, by the first editor.
    static const Kind kind = decide(juce::SystemStats::getEnvironmentVariable("VANTREL_EDITOR", {}),
                                    [] { return WebViewHost::probe(); });
    return kind;
}

juce::AudioProcessorEditor* createEditor(ZavidezEdereveva& processor)
{
    if (forThisProcess() == Kind::web)
        return new WebEditor(processor, &WebResources::find, &createNativeEditor);
    return createNativeEditor(processor);
}

} // namespace vantrel::EditorChoice
