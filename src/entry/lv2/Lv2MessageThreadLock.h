#pragma once

// JUCE's LV2 wrapper runs the plug-in's timers (the parameter tree's, the editor's) on a
// message thread of its own, and deletes the processor on whatever thread the host calls
// `cleanup` from. A timer that fires while the processor is being deleted reads freed
// members. JUCE's VST3 wrapper deletes its component under the message manager's lock;
// this does the same for the LV2 instance.
namespace vantrel::lv2
{

// Runs `destroy` while the plug-in's message thread is held still, then lets the thread
// stop if `destroy` dropped the last instance that used it: the thread cannot stop while
// it is held, so it must outlive the lock. When a host drives the message loop itself
// (an editor is open and the thread is paused), `destroy` runs without the lock.
// [host's thread]
void destroyWithMessageThreadHeld(void (*destroy)(void* handle), void* handle);

} // namespace vantrel::lv2
