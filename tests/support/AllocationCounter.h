// Counts heap allocations made on the calling thread while armed, to prove that
// audio-thread code (and the drag edits) allocate nothing. Every test program
// links a replacement global operator new that feeds it.
#pragma once

namespace testing_support
{

/** Starts counting allocations of this thread. */
void armAllocationCounter();
/** Stops counting and answers how many allocations were made while armed. */
long disarmAllocationCounter();

/** Says whether an allocation or lock made from the code at `caller` counts. */
using CallerFilter = bool (*)(const void* caller) noexcept;

/**
 * Counts only the allocations whose caller `accept` takes (all when null): a host
 * counts those made by a plug-in's code, not its own hosting layer's.
 */
void setAllocationCallerFilter(CallerFilter accept);

/** Counts the allocations this thread makes between construction and count(). */
class AllocationCounter
{
public:
    AllocationCounter() { armAllocationCounter(); }
    ~AllocationCounter() { disarmAllocationCounter(); }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /** Allocations so far; counting goes on. */
    long count() const;
};

} // namespace testing_support
