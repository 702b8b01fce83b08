// Counts, on the calling thread while armed, the mutex locks and file opens it makes.
// The plug-in test program defines pthread_mutex_lock and the file-opening calls of
// the C library itself, passing them on to the real ones, so JUCE's and the standard
// library's locks are seen too. Used with the allocation counter to show that the
// audio thread does none of these.
#pragma once

namespace vantrel::test
{

struct RealTimeUse
{
    long locks = 0;
    long files = 0;
};

/** Starts counting this thread's locks and file opens. */
void armRealTimeHooks();
/** Stops counting and answers what was seen while armed. */
RealTimeUse disarmRealTimeHooks();
/**
 * Calls `observer` on each lock counted, on the locking thread, with the hooks
 * disarmed while it runs. Null stops it.
 */
void setLockObserver(void (*observer)() noexcept);

} // namespace vantrel::test
