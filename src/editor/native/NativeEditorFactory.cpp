#include "editor/native/NativeEditorFactory.h"

#include "plugin/ZavidezEdereveva.h"

namespace vantrel
{

juce::AudioProcessorEditor* createNativeEditor(ZavidezEdereveva& processor)
{
    return new juce::GenericAudioProcessorEditor(processor);
}

} // namespace vantrel
