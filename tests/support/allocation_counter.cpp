#include "allocation_counter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
// Constant-initialised thread locals: touching them never allocates.
thread_local bool armed = false;
thread_local long allocations = 0;
thread_local long frees = 0;
void (*observer)() noexcept = nullptr;

void countAllocation() noexcept
{
    if (!armed)
        return;
    ++allocations;
    if (observer != nullptr)
    {
        armed = false;
        observer();
        armed = true;
    }
}

void countFree(const volatile void* p) noexcept
{
    if (armed && p != nullptr)
        ++frees;
}
} // namespace

namespace vantrel::test
{
void armAllocationCounter()
{
    allocations = 0;
    frees = 0;
    armed = true;
}

long disarmAllocationCounter()
{
    armed = false;
    return allocations;
}

long freesWhileArmed()
{
    return frees;
}

void setAllocationObserver(void (*onAllocation)() noexcept)
{
    observer = onAllocation;
}

long AllocationCounter::count() const
{
    return ::allocations;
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
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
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
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
