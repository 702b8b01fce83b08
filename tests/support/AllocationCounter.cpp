/*
 * Replaces the global operator new and delete so that each allocation made through new on a thread
 * that has armed the counter is counted, or only those whose calling code the filter accepts. The
 * armed flag and count are per thread, while the filter is shared by all threads. Arming resets
 * and starts counting, disarming stops it and returns the total, and AllocationCounter::count
 * reads it without stopping. Memory comes from malloc or aligned_alloc, and every delete form
 * hands it to free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
thread_local long count = 0;
// Not thread_local, so one setting applies to every thread.
testing_support::CallerFilter filter = nullptr;

void countFrom(const void* caller)
{
    if (armed && (filter == nullptr || filter(caller)))
        ++count;
}

void* allocate(std::size_t size, const void* caller)
{
    countFrom(caller);
    // Size 0 becomes 1, so a zero-size new asks malloc for a real block instead of one that may be
    // null and would throw.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment, const void* caller)
{
    countFrom(caller);
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc takes a size that is a multiple of the alignment: size 40 with alignment 32
    // gives (40+31)/32*32 = 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace testing_support
{
void armAllocationCounter()
{
    // The count is cleared before arming, so each armed span starts from zero.
    count = 0;
    armed = true;
}

long disarmAllocationCounter()
{
    armed = false;
    return count;
}

void setAllocationCallerFilter(CallerFilter accept)
{
    filter = accept;
}

long AllocationCounter::count() const
{
    return ::count;
}
} // namespace testing_support

void* operator new(std::size_t size)
{
    // The return address of this operator is the code that called new, which the filter judges.
    return allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size)
{
    return allocate(size, __builtin_return_address(0));
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a, __builtin_return_address(0));
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a, __builtin_return_address(0));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size, __builtin_return_address(0));
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size, __builtin_return_address(0));
    }
    catch (...)
    {
        return nullptr;
    }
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
    // Blocks from aligned_alloc are released with free as well.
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
