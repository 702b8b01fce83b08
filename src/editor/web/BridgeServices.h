// What the web bridge needs from the editor around it: a way to push events to the
// page and the few system services its native functions use. The web editor gives
// it a web view, the system clipboard and the system browser; the command-line
// bridge gives it standard output and stand-ins.
#pragma once

#include <juce_core/juce_core.h>

namespace vantrel
{

class BridgeServices
{
public:
    virtual ~BridgeServices() = default;

    /** Sends one event with its packed value to the page, if it can see it. [message thread] */
    virtual void emitEvent(const juce::String& name, const juce::String& packedValue) = 0;

    /** [message thread] */
    virtual juce::String getClipboardText() = 0;
    /** [message thread] */
    virtual void setClipboardText(const juce::String& text) = 0;

    /** Opens an https address in the system's browser. [message thread] */
    virtual void openInBrowser(const juce::String& address) = 0;

    /** The editor's size factor changed; the editor resizes itself. [message thread] */
    virtual void scaleChanged(float scale) = 0;
};

} // namespace vantrel
