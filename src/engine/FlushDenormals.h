// Denormals cost hundreds of cycles each in decaying filter states: the engine runs with
// them flushed to zero, whatever the host set.
#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace vantrel
{

class ScopedFlushDenormals
{
public:
#if defined(__SSE2__) || defined(_M_X64)
    // Writing the control register stalls the pipeline; the host has usually set
    // the flags already.
    ScopedFlushDenormals() noexcept : saved(_mm_getcsr())
    {
        if ((saved & kFlags) != kFlags)
            _mm_setcsr(saved | kFlags);
    }
    ~ScopedFlushDenormals()
    {
        if ((saved & kFlags) != kFlags)
            _mm_setcsr(saved);
    }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned int kFlags = 0x8040; // flush to zero, denormals are zero
    unsigned int saved;
#endif
};

} // namespace vantrel
