#include "RealTimeHooks.h"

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
bool (*filter)(const void*) noexcept = nullptr;

bool counts(const void* caller)
{
    return armed && (filter == nullptr || filter(caller));
}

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

void countFile(const void* caller)
{
    if (counts(caller))
        ++files;
}
} // namespace

namespace testing_support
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

void setRealTimeCallerFilter(bool (*accept)(const void* caller) noexcept)
{
    filter = accept;
}
} // namespace testing_support

extern "C"
{
    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        if (counts(__builtin_return_address(0)))
            ++locks;
        return (realLock != nullptr ? realLock : next<LockFn>("pthread_mutex_lock"))(mutex);
    }

    int pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        if (counts(__builtin_return_address(0)))
            ++locks;
        return (realTryLock != nullptr ? realTryLock : next<LockFn>("pthread_mutex_trylock"))(mutex);
    }

    int open(const char* path, int flags, ...)
    {
        countFile(__builtin_return_address(0));
        va_list args;
        va_start(args, flags);
        const auto mode = va_arg(args, unsigned);
        va_end(args);
        return (realOpen != nullptr ? realOpen : next<OpenFn>("open"))(path, flags, mode);
    }

    int open64(const char* path, int flags, ...)
    {
        countFile(__builtin_return_address(0));
        va_list args;
        va_start(args, flags);
        const auto mode = va_arg(args, unsigned);
        va_end(args);
        return (realOpen64 != nullptr ? realOpen64 : next<OpenFn>("open64"))(path, flags, mode);
    }

    int openat(int dir, const char* path, int flags, ...)
    {
        countFile(__builtin_return_address(0));
        va_list args;
        va_start(args, flags);
        const auto mode = va_arg(args, unsigned);
        va_end(args);
        return (realOpenAt != nullptr ? realOpenAt : next<OpenAtFn>("openat"))(dir, path, flags, mode);
    }

    FILE* fopen(const char* path, const char* mode)
    {
        countFile(__builtin_return_address(0));
        return (realFopen != nullptr ? realFopen : next<FopenFn>("fopen"))(path, mode);
    }

    FILE* fopen64(const char* path, const char* mode)
    {
        countFile(__builtin_return_address(0));
        return (realFopen64 != nullptr ? realFopen64 : next<FopenFn>("fopen64"))(path, mode);
    }
}
