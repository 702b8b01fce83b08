/*
 * Counts, per thread, the mutex locks and file opens made while the hooks are armed. It does this
 * by defining pthread_mutex_lock, pthread_mutex_trylock, open, open64, openat, fopen and fopen64
 * with C linkage, so the program's calls reach these first; each one counts and then forwards to
 * the next definition of the same name. The armed flag and both counters are thread_local, so
 * other threads' calls are never counted. armRealTimeHooks zeroes the counters and arms them, and
 * disarmRealTimeHooks disarms them and returns the totals.
 */
#include "real_time_hooks.h"

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>

namespace
{
thread_local bool armed = false;
thread_local long locks = 0;
thread_local long files = 0;
// Unlike the counters, the observer is one process-wide pointer shared by every thread.
void (*lockObserver)() noexcept = nullptr;

// RTLD_NEXT skips this object in the search order, so the lookup finds the next definition
// (normally the C library's) rather than these hooks; the result is null if no later definition
// exists.
template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using LockFn = int (*)(pthread_mutex_t*);
using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using FopenFn = FILE* (*)(const char*, const char*);

// Looked up when the program starts, before any test arms the hooks.
const LockFn realLock = next<LockFn>("pthread_mutex_lock");
const LockFn realTryLock = next<LockFn>("pthread_mutex_trylock");
const OpenFn realOpen = next<OpenFn>("open");
const OpenFn realOpen64 = next<OpenFn>("open64");
const OpenAtFn realOpenAt = next<OpenAtFn>("openat");
const FopenFn realFopen = next<FopenFn>("fopen");
const FopenFn realFopen64 = next<FopenFn>("fopen64");

void countFile()
{
    if (armed)
        ++files;
}

void countLock()
{
    if (!armed)
        return;
    ++locks;
    // The hooks are disarmed while the observer runs, so locks the observer takes itself are
    // neither counted nor passed back into it again.
    if (lockObserver != nullptr)
    {
        armed = false;
        lockObserver();
        armed = true;
    }
}
} // namespace

namespace vantrel::test
{
void armRealTimeHooks()
{
    locks = 0;
    files = 0;
    armed = true;
}

RealTimeUse disarmRealTimeHooks()
{
    armed = false;
    return {locks, files};
}

void setLockObserver(void (*observer)() noexcept)
{
    lockObserver = observer;
}
} // namespace vantrel::test

extern "C"
{
    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        countLock();
        // A lock taken before this file's static initialisers have run finds realLock still
        // zero-initialised, so the symbol is looked up on the spot instead.
        return (realLock != nullptr ? realLock : next<LockFn>("pthread_mutex_lock"))(mutex);
    }

    int pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        countLock();
        return (realTryLock != nullptr ? realTryLock : next<LockFn>("pthread_mutex_trylock"))(mutex);
    }

    int open(const char* path, int flags, ...)
    {
        countFile();
        // The optional mode argument is taken from the variadic list and passed on with path and
        // flags.
        va_list args;
        va_start(args, flags);
        const auto mode = va_arg(args, unsigned);
        va_end(args);
        return (realOpen != nullptr ? realOpen : next<OpenFn>("open"))(path, flags, mode);
    }

    int open64(const char* path, int flags, ...)
    {
        countFile();
        va_list args;
        va_start(args, flags);
        const auto mode = va_arg(args, unsigned);
        va_end(args);
        return (realOpen64 != nullptr ? realOpen64 : next<OpenFn>("open64"))(path, flags, mode);
    }

    int openat(int dir, const char* path, int flags, ...)
    {
        countFile();
        va_list args;
        va_start(args, flags);
        const auto mode = va_arg(args, unsigned);
        va_end(args);
        return (realOpenAt != nullptr ? realOpenAt : next<OpenAtFn>("openat"))(dir, path, flags, mode);
    }

    FILE* fopen(const char* path, const char* mode)
    {
        countFile();
        return (realFopen != nullptr ? realFopen : next<FopenFn>("fopen"))(path, mode);
    }

    FILE* fopen64(const char* path, const char* mode)
    {
        countFile();
        return (realFopen64 != nullptr ? realFopen64 : next<FopenFn>("fopen64"))(path, mode);
    }
}
