// The plug-in's entry point: JUCE's format wrappers (VST3, LV2) call it for each new
// instance a host makes. Here the processor meets its editors: it opens the kind the
// editor choice picks, and the processor's own code includes no editor.
#include "entry/EditorChoice.h"
#include "plugin/ZavidezEdereveva.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new vantrel::ZavidezEdereveva(vantrel::EditorChoice::createEditor);
}
