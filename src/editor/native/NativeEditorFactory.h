// The one way to make the native editor: the editor choice (src/entry) makes it
// wherever the web editor does not open.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vantrel
{

class ZavidezEdereveva;

/** A new native editor of `processor`; the caller (the host) owns it. [message thread] */
juce::AudioProcessorEditor* createNativeEditor(ZavidezEdereveva& processor);

} // namespace vantrel
