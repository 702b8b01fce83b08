/*
 * Creates the native editor on the heap; the caller takes ownership.
 */
#include "editor/native/NativeEditorFactory.h"

#include "editor/native/ZovuvozEditor.h"

namespace vantrel
{

juce::AudioProcessorEditor* createNativeEditor(ZavidezEdereveva& processor)
{
    return new ZovuvozEditor(processor);
}

} // namespace vantrel
