// The native editor, for hosts and machines where the web editor cannot be used.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vantrel
{

class ZavidezEdereveva;

/** A new native editor for `processor`; the host owns it. [message thread] */
juce::AudioProcessorEditor* createNativeEditor(ZavidezEdereveva& processor);

} // namespace vantrel
