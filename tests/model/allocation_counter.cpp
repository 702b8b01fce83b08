// The model tests count allocations with the same replacement operator new as the
// plug-in tests; each test program needs its own copy compiled in.
#include "plugin/allocation_counter.cpp"
