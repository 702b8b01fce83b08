// Counts heap allocations made while armed, to prove that audio-thread code
// allocates nothing. The global operator new of the test program is replaced.
#pragma once

namespace vantrel::test
{

/** Counts the allocations made between construction and `count()`. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long count() const noexcept;
};

} // namespace vantrel::test
