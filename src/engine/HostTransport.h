// The processor's clock: turns what the host reports about its transport into one
// corrected beat position per block (tempo clamping, a guard against absurd
// positions, jitter correction), and runs the free-running clock ("Play When
// Stopped") and the preview clock when the host is stopped. Also the arithmetic of
// per-segment positions, the Trigger Sync grid and the restart offset.
//
// Pure and allocation-free; the processor feeds it the play head's values.
#pragma once

#include <cstdint>

namespace vantrel
{

/** What the host's play head reported for a block. */
struct HostPosition
{
    bool hasPlayHead = false;
    bool playing = false;
    bool hasTempo = false;
    double tempo = 120.0; // BPM
    bool hasBeats = false;
    double beats = 0.0; // song position in quarter beats (ppq)
    bool exact = false; // `beats` comes from the host's own count of samples, not from
                        // a position in beats the host may have rounded
};

/** A stereo loop the preview plays in place of the input. Not owned. */
struct PreviewLoop
{
    const float* channels[2] = {nullptr, nullptr};
    int length = 0;              // samples
    double sampleRate = 44100.0; // the loop's own rate
    double tempo = 120.0;        // BPM

    bool loaded() const noexcept { return length > 0 && channels[0] != nullptr; }
};

/** The corrected transport of one block. */
struct TransportBlock
{
    bool playing = false;
    double beats = 0.0;             // position at the block's first sample
    double tempo = 120.0;           // BPM, clamped
    double beatsPerSample = 0.0;    // bps
    double samplesPerBeat = 0.0;    // spb
    std::int64_t blockStart = 0;    // llround(beats x spb)
    bool hostPlaying = false;       // the host itself plays (not free run, not preview)
    bool previewRunning = false;    // the preview loop replaces the input in this block
    double previewBeats = 0.0;      // the preview clock at the block's first sample
    std::int64_t previewSample = 0; // the same, in samples since the preview started
    bool stopPreview = false;       // the host started: the preview switch is to be cleared
    bool freeRunning = false;       // the free-run clock drives this block
};

/** Tempo clamped to 1..999 BPM; a tempo that is not above 0 (or NaN) counts as 120. */
double clampTempo(double tempo) noexcept;

class HostTransport
{
public:
    /** Clears the jitter, free-run and preview memory. [audio thread, from prepare or reset] */
    void reset() noexcept;

    /**
     * Corrects the host's position for a block of n samples and runs the free-run and
     * preview clocks. `freeRun` is the "Play When Stopped" switch; `previewOn` the
     * preview switch, honoured only when `loop` is loaded. [audio thread]
     */
    TransportBlock advance(const HostPosition& host, int n, double sampleRate, bool freeRun, bool previewOn,
                           const PreviewLoop& loop) noexcept;

    /** True while the free-run clock runs. [audio thread] */
    bool freeRunActive() const noexcept { return freeRunIsActive; }

private:
    bool havePrevBlock = false;
    double prevTempo = 0.0;
    double expectedPpq = 0.0;
    bool expectedExact = false; // the running count started from an exact position
    bool freeRunIsActive = false;
    double freeRunOrigin = 0.0;      // beats where the free-run clock started counting
    std::int64_t freeRunSamples = 0; // samples counted since
    double freeRunTempo = 120.0;
    bool previewIsRunning = false;
    std::int64_t previewSamples = 0; // the preview clock, counted in samples so that it
                                     // reads the same whatever the block sizes
};

/**
 * Writes the preview loop over n samples of `numChannels` channels, from sample
 * `startSample` of the preview clock: channel k reads the loop's channel min(k, 1)
 * with linear interpolation (the sample after the last is the first), advancing by
 * the loop's rate over the output rate per sample and wrapping at the loop's end.
 * [audio thread]
 */
void renderPreview(float* const* channels, int numChannels, int n, const PreviewLoop& loop,
                   std::int64_t startSample, double sampleRate) noexcept;

/**
 * Position handed to layer `layer` (0..3) for a segment starting at block sample s:
 * the block's position plus s samples, minus the restart offset, minus the 8 samples
 * of latency of every engine before it.
 */
double segmentBeats(const TransportBlock& block, int s, double restartOffset, int layer) noexcept;

/**
 * Trigger Sync length in beats of choice 0..5 ("Off", "1/16", "1/8", "1/4", "1/2",
 * "1 bar", the last always 4 beats); 0 when the transport does not play.
 */
double syncLengthBeats(int choice, bool playing) noexcept;

/**
 * The grid beat a switch requested at block sample s is due on: the first line of the
 * grid at or after the position two samples earlier (a note a hair late still lands on
 * the line just passed).
 */
double syncDueBeat(const TransportBlock& block, int s, double syncBeats) noexcept;

/**
 * Block sample at which a switch due on `dueBeat` takes effect, clamped to 0..n: 8
 * samples after the line, where layer 0's output plays it.
 */
int syncDueSample(const TransportBlock& block, double dueBeat, int n) noexcept;

/**
 * Restart offset of an immediate retrigger at block sample s: layer 0 then plays
 * pattern position 0 at output sample s. A retrigger that waited for the sync grid
 * uses its due beat as the offset instead.
 */
double retriggerOffset(const TransportBlock& block, int s) noexcept;

} // namespace vantrel
