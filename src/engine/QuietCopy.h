// The work of a layer that has nothing to do: its input is written into the capture
// ring and goes out 8 samples late, unchanged, while the peak of what goes out is
// measured for the editors. It runs for every idle layer of every block, so it works
// on vectors of lanes: four everywhere, eight where the processor has AVX2.
#pragma once

#include <cstddef>

namespace vantrel
{

/** Where in a capture ring the samples of a run go. */
struct RingWrite
{
    float* ring = nullptr; // the channel's ring
    std::size_t mask = 0;  // ring size - 1 (a power of two, at least 16)
    std::size_t first = 0; // ring index of the run's first sample
    std::size_t ahead = 0; // how far ahead the next writes will land, for prefetching
};

/**
 * Writes data[0..n) into the ring at `target`, then delays data in place by 8:
 * `pending` holds the 8 input samples before data on entry and the last 8 on return, so
 * runs chain. Each output sample gets + 0 (a -0 becomes +0, as on the engine's full
 * path). Returns the larger of `peak` and the largest magnitude written; a NaN never
 * becomes the peak. [audio thread]
 */
using QuietCopyFunction = float (*)(float* data, int n, const RingWrite& target, float (&pending)[8],
                                    float peak) noexcept;

/** The fastest form this processor runs; choose it outside the audio thread. */
QuietCopyFunction fastestQuietCopy() noexcept;

/** The form that runs on every processor. */
QuietCopyFunction portableQuietCopy() noexcept;

} // namespace vantrel
