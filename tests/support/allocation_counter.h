// Counts heap calls made on the calling thread while armed, to prove that audio-thread
// code (and the drag edits) allocate and free nothing. Every test program links the
// hooks that feed it: replacements of malloc, calloc, realloc, free, the aligned
// allocators and operator new/delete, so that JUCE's HeapBlock (malloc/realloc) is
// seen as well as `new`. Under a sanitizer, which owns malloc, the sanitizer's own
// allocation hooks feed it instead.
#pragma once

namespace vantrel::test
{

/** Starts counting allocations and frees of this thread. */
void armAllocationCounter();
/** Stops counting and answers how many allocations were made while armed. */
long disarmAllocationCounter();
/** The frees this thread made while last armed (or so far, while armed). */
long freesWhileArmed();

/**
 * Calls `observer` on each allocation counted, on the allocating thread, with the
 * counter disarmed while it runs (so what it does itself is not counted). Null stops it.
 */
void setAllocationObserver(void (*observer)() noexcept);

/** Counts the allocations and frees this thread makes between construction and the reads. */
class AllocationCounter
{
public:
    AllocationCounter() { armAllocationCounter(); }
    ~AllocationCounter() { disarmAllocationCounter(); }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /** Allocations so far; counting goes on. */
    long count() const;
    /** Frees so far; counting goes on. */
    long frees() const { return freesWhileArmed(); }
};

} // namespace vantrel::test
