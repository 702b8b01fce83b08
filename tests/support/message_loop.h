// Runs the JUCE message loop in a test until something the test waits for holds.
#pragma once

#include <juce_events/juce_events.h>

namespace vantrel::test
{

/** Runs the message loop until `done` holds (true) or `timeoutMs` passes (false). */
template <typename Condition> bool runMessagesUntil(Condition done, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

} // namespace vantrel::test
