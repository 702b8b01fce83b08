#include "Lv2MessageThreadLock.h"

// The plug-in message thread's class is declared in one of JUCE's wrapper headers, which
// needs the X headers that juce_gui_basics includes on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

namespace vantrel::lv2
{

void destroyWithMessageThreadHeld(void (*destroy)(void* handle), void* handle)
{
    // Declared in the order JUCE's own instance declares them, so that they go in the
    // same order: the thread stops before the library shuts down.
    const juce::ScopedJuceInitialiser_GUI library;
    juce::SharedResourcePointer<juce::MessageThread> messageThread;

    if (messageThread->isRunning())
    {
        const juce::MessageManagerLock lock;
        destroy(handle);
    }
    else
    {
        destroy(handle);
    }
}

} // namespace vantrel::lv2
