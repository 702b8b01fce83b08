// Counts heap allocations made on the calling thread while armed. The test
// program replaces the global operator new to feed it.
#pragma once

namespace testing_support
{

/** Starts counting allocations of this thread. */
void armAllocationCounter();
/** Stops counting and answers how many allocations were made while armed. */
long disarmAllocationCounter();

} // namespace testing_support
