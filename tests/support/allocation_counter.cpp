#include "allocation_counter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{
#ifdef _WIN32
// MinGW emulates thread_local with storage it allocates on a thread's first access,
// through malloc, which would land back in the hooks below: the counts live in Win32
// TLS slots instead, which never allocate.
struct Slot
{
    DWORD index = TlsAlloc();
    long get() const noexcept { return static_cast<long>(reinterpret_cast<INT_PTR>(TlsGetValue(index))); }
    void set(long value) const noexcept
    {
        TlsSetValue(index, reinterpret_cast<void*>(static_cast<INT_PTR>(value)));
    }
};
const Slot armedSlot, allocationsSlot, freesSlot;
bool isArmed() noexcept
{
    return armedSlot.get() != 0;
}
void setArmed(bool on) noexcept
{
    armedSlot.set(on ? 1 : 0);
}
long allocationCount() noexcept
{
    return allocationsSlot.get();
}
long freeCount() noexcept
{
    return freesSlot.get();
}
void setCounts(long made, long freed) noexcept
{
    allocationsSlot.set(made);
    freesSlot.set(freed);
}
#else
// Constant-initialised thread locals: touching them never allocates.
thread_local bool armed = false;
thread_local long allocations = 0;
thread_local long frees = 0;
bool isArmed() noexcept
{
    return armed;
}
void setArmed(bool on) noexcept
{
    armed = on;
}
long allocationCount() noexcept
{
    return allocations;
}
long freeCount() noexcept
{
    return frees;
}
void setCounts(long made, long freed) noexcept
{
    allocations = made;
    frees = freed;
}
#endif
void (*observer)() noexcept = nullptr;

void countAllocation() noexcept
{
    if (!isArmed())
        return;
    setCounts(allocationCount() + 1, freeCount());
    if (observer != nullptr)
    {
        setArmed(false);
        observer();
        setArmed(true);
    }
}

void countFree(const volatile void* p) noexcept
{
    if (isArmed() && p != nullptr)
        setCounts(allocationCount(), freeCount() + 1);
}
} // namespace

namespace vantrel::test
{
void armAllocationCounter()
{
    setCounts(0, 0);
    setArmed(true);
}

long disarmAllocationCounter()
{
    setArmed(false);
    return allocationCount();
}

long freesWhileArmed()
{
    return freeCount();
}

void setAllocationObserver(void (*onAllocation)() noexcept)
{
    observer = onAllocation;
}

long AllocationCounter::count() const
{
    return allocationCount();
}
} // namespace vantrel::test

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer's runtime replaces malloc itself; it calls these on every allocation
// and free its allocator makes (malloc, new and the rest alike).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace
{
[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks([](const volatile void*, std::size_t) { countAllocation(); },
                                              [](const volatile void* p) { countFree(p); });
} // namespace
#elif defined(_WIN32)
// The C runtime's allocator is in a DLL: the programs are linked with
// -Wl,--wrap=malloc (and calloc, realloc, free), which sends every call in the
// program's own objects and static libraries here, and the real one to __real_*.
extern "C"
{
    void* __real_malloc(std::size_t);
    void* __real_calloc(std::size_t, std::size_t);
    void* __real_realloc(void*, std::size_t);
    void __real_free(void*);

    void* __wrap_malloc(std::size_t size)
    {
        countAllocation();
        return __real_malloc(size);
    }

    void* __wrap_calloc(std::size_t count, std::size_t size)
    {
        countAllocation();
        return __real_calloc(count, size);
    }

    void* __wrap_realloc(void* p, std::size_t size)
    {
        countAllocation();
        return __real_realloc(p, size);
    }

    void __wrap_free(void* p)
    {
        countFree(p);
        __real_free(p);
    }
}
#else
// glibc's own allocator under its internal names: the replacements below count and
// pass every call on to it, so memory from either side may be freed by the other.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);

    void* malloc(std::size_t size) noexcept
    {
        countAllocation();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, std::size_t size) noexcept
    {
        // Growing, shrinking or freeing: any of them is heap work.
        countAllocation();
        return __libc_realloc(p, size);
    }

    void free(void* p) noexcept
    {
        countFree(p);
        __libc_free(p);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    void* memalign(std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
    {
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        countAllocation();
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }
}
#endif

// operator new and delete go through malloc and free, where they are counted.
namespace
{
void* allocate(std::size_t size)
{
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    const auto a = static_cast<std::size_t>(alignment);
#ifdef _WIN32
    // Windows has no aligned_alloc; its aligned blocks have a free of their own.
    countAllocation();
    if (void* p = _aligned_malloc((size + a - 1) / a * a, a))
        return p;
#else
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
#endif
    throw std::bad_alloc();
}

void freeAligned(void* p) noexcept
{
#ifdef _WIN32
    countFree(p);
    _aligned_free(p);
#else
    std::free(p);
#endif
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned(p);
}
