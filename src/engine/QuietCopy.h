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

/** Idle layers a series run passes through: the four of a slot. */
constexpr int kSeriesLayers = 4;

/**
 * The same work for four idle layers in series, in one pass: layer s writes its input
 * into targets[s] and puts out what it held 8 samples before, which is layer s + 1's
 * input; data ends up 32 samples late. pending[s] and peaks[s] are layer s's, as for
 * the one-layer form, and each comes out exactly as four calls of it in turn would
 * leave it. [audio thread]
 */
using QuietSeriesFunction = void (*)(float* data, int n, const RingWrite (&targets)[kSeriesLayers],
                                     float (&pending)[kSeriesLayers][8],
                                     float (&peaks)[kSeriesLayers]) noexcept;

/** The fastest series form this processor runs; choose it outside the audio thread. */
QuietSeriesFunction fastestQuietSeries() noexcept;

/** The series form that runs on every processor. */
QuietSeriesFunction portableQuietSeries() noexcept;

} // namespace vantrel
