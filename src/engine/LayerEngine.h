// Renders one layer of the playing slot onto its input. Four run in series; each
// adds exactly 8 samples of latency, so the processor reports 4 x 8 = 32.
//
// Per sample: the band split picks what the effect works on, the capture records it,
// the clock finds the pattern's tick, the time lane plays its block from the capture
// (with dips and crossfades that hide every jump), the volume and filter lanes shape
// the result, and the mix blends it with the dry input.
#pragma once

#include "engine/BandSplit.h"
#include "engine/CaptureBuffer.h"
#include "engine/EngineClock.h"
#include "engine/FilterLane.h"
#include "engine/LaneMaps.h"
#include "engine/PublishedValues.h"
#include "engine/TimeVoice.h"
#include "engine/VolumeLane.h"
#include "ui/model/Pattern.h"

#include <array>
#include <vector>

namespace vantrel
{

/** Where the host's transport is at the first sample of a segment. */
struct EnginePosition
{
    bool playing = false;
    double beats = 0.0; // song position in beats, already moved back for this layer
    double tempo = 120.0;
};

/** The settings an engine takes from the host parameters once per block. */
struct EngineSettings
{
    float smoothMs = 4.0f;      // NaN keeps the previous value
    float mix = 1.0f;           // 0..1; NaN keeps the previous target
    int band = 0;               // 0 full, 1 highs, 2 lows
    float bandSplitHz = 200.0f; // crossover of the band split
    int resample = 0;           // 0 Clean, 1 Vintage, 2 Warm
    int refreshOverride = -1;   // -1 as drawn, 0 off, else 16ths
};

class LayerEngine
{
public:
    static constexpr int kLatency = 8;
    static constexpr int kMaxChannels = 2;

    /** Sizes every buffer; the only place that allocates or maps memory. [message thread, from prepareToPlay,
     * while the host does not process] */
    void prepare(double sampleRate, int maximumBlock, int channels);

    /** Forgets the capture and clears voices, lanes and clock memory; cheap. [any thread, not while
     * processing] */
    void reset() noexcept;

    /** All the settings below at once. [audio thread] */
    void apply(const EngineSettings& settings) noexcept;

    /** Settings read from the host parameters once per block. [audio thread] */
    void setSmooth(float milliseconds) noexcept;
    void setMix(float amount) noexcept; // 0..1; NaN keeps the previous target
    void setBand(int band) noexcept;    // 0 full, 1 highs, 2 lows
    void setBandSplit(float hertz) noexcept;
    void setResample(int mode) noexcept;            // 0 Clean, 1 Vintage, 2 Warm
    void setRepeatRefresh(int sixteenths) noexcept; // -1 as drawn, 0 off, else 16ths

    /**
     * Processes numSamples samples of up to two channels in place with one layer of
     * the playing slot. slot is -1 for a Dry chain step. [audio thread]
     */
    void process(float* const* channels, int numChannels, int numSamples, const Pattern& layer, int slot,
                 const EnginePosition& position) noexcept;

    /**
     * process() in two halves, for a chain that runs idle layers together: begin() takes
     * the call's position and tells whether this layer is idle with nothing of a band split
     * left to add, so that its output is its input 8 samples late; finish() renders the
     * call begun. A chain whose layers all answer true may run processIdleSeries() in place
     * of their finish(). [audio thread]
     */
    bool begin(int numChannels, int numSamples, const Pattern& layer,
               const EnginePosition& position) noexcept;
    void finish(float* const* channels, int numSamples, const Pattern& layer, int slot) noexcept;

    /**
     * Finishes the calls begun on four idle engines in series in one pass over the block:
     * the same captures, output, peaks and published values as their finish() in turn.
     * Every engine began the call with the same channels and samples. [audio thread]
     */
    static void processIdleSeries(std::array<LayerEngine, kSeriesLayers>& engines, QuietSeriesFunction series,
                                  float* const* channels, int numSamples, int slot) noexcept;

    /** Values the editors poll. [any thread] */
    const EnginePublished& published() const noexcept { return display; }

    /** The derived lengths in samples, for tests and the editors' display. [audio thread] */
    int dipLength() const noexcept { return dipLen; }
    int fadeInLength() const noexcept { return fadeIn; }
    int jumpDipLength() const noexcept { return jumpDip; }
    int grainHopLength() const noexcept { return context.grains.hop; }
    std::int64_t captureCapacity() const noexcept { return capture.capacity(); }

private:
    /** The time lane's next change, as far as the pattern shows it. */
    struct Lookahead
    {
        bool valid = false;
        std::int64_t changeSong = 0; // song sample of the change (INT64_MAX: none in sight)
        BlockInstance next;          // what plays from there
        bool probed = false;         // the dip decision for this change is taken
    };

    void updateLengths() noexcept;
    int effectiveRefresh(const Block& block, const Pattern& layer) const noexcept;
    int refreshTicksOf(const Block& block, const Pattern& layer) const noexcept;
    BlockInstance instanceAt(int lane, const SongPoint& point, const Pattern& layer, int slot) noexcept;
    VoiceStart voiceStartFor(const BlockInstance& instance, const SongPoint& point, const Pattern& layer,
                             std::int64_t start) const noexcept;
    std::int64_t preRollFor(const BlockInstance& instance, const SongPoint& point, const Pattern& layer,
                            std::int64_t song, std::int64_t live) noexcept;
    void updateLookahead(const SongPoint& point, std::int64_t song, const Pattern& layer, int slot) noexcept;
    bool startTimeVoice(const BlockInstance& instance, const SongPoint& point, std::int64_t song,
                        std::int64_t live, const Pattern& layer) noexcept;
    float nextDipGain(std::int64_t song, std::int64_t live, const Pattern& layer) noexcept;
    /** Decides, once per change ahead, whether the jump to it is dipped; d samples before it. */
    [[gnu::noinline]] void probeChange(std::int64_t d, std::int64_t live, const Pattern& layer) noexcept;
    void followVolumeLane(const BlockInstance& instance, const SongPoint& point, const Pattern& layer,
                          bool timeRestartedWithoutCrossfade) noexcept;
    void storePeak() noexcept;
    /** Moves on to the tick of `song` when it lies past the current one; true if it did. */
    bool enterTick(std::int64_t song) noexcept { return song >= tickEnd && enterNewTick(song); }
    bool enterNewTick(std::int64_t song) noexcept;
    void processQuiet(float* const* channels, int used, int numSamples, bool playing) noexcept;
    int quietRunEnd(int i, int numSamples) noexcept;
    void endQuiet(int numSamples) noexcept;
    void processFull(float* const* channels, int used, int numSamples, const Pattern& layer, int slot,
                     bool playing) noexcept;
    /** Publishes the call's values; the layer's length is the one begin() took. */
    void publish(int slot) noexcept;

    TimeVoice& current() noexcept { return voices[static_cast<std::size_t>(currentVoice)]; }
    TimeVoice& outgoing() noexcept { return voices[static_cast<std::size_t>(1 - currentVoice)]; }

    double sampleRate = 44100.0;
    int channelCount = 1;
    // The call begun: channels used, transport rolling, and the idle path taken.
    int callUsed = 0;
    double callBeats = 4.0; // the layer's length in beats
    bool callPlaying = false;
    bool callQuiet = false;
    int maxBlock = 512;
    float mixTarget = 1.0f;
    float mixNow = 1.0f;
    float mixStep = 1.0f;
    float smoothMs = 4.0f;
    int refreshOverride = -1;
    int bandSetting = 0;

    int dipLen = 176;
    int fadeIn = 44;
    int jumpDip = 88;

    CaptureBuffer capture;
    std::vector<float> hann;
    std::vector<float> grainScratch;
    VoiceContext context;
    EngineClock clock;
    LaneMaps maps;

    std::array<TimeVoice, 2> voices{};
    int currentVoice = 0;
    TimeVoice probe;

    // Dips and crossfades of the time lane.
    int restarts = 1 << 30;     // samples since the last restart
    float dipGain = 1.0f;       // last sample's dip gain
    bool dipPending = false;    // a dip ends at dipTarget
    std::int64_t dipTarget = 0; // song sample of the dipped change
    int dipSpan = 1;            // its length
    int crossfadeLeft = 0;      // samples left of the time crossfade
    bool volumeCarried = false; // the volume lane changed with the time lane: the crossfade carries it
    Lookahead lookahead;

    BlockInstance volumeInstance;
    VolumeLane volume;
    FilterLane filter;
    BandSplit split;

    // The tick the clock is in and the first song sample of the next one.
    SongPoint tickPoint;
    std::int64_t tickEnd = 0;

    // Peaks of the input, per tick of the pattern.
    std::int64_t peakTick = -1;
    float peakLevel = 0.0f;
    SongPoint lastPoint;
    bool lastPlaying = false;

    EnginePublished display;
    double publishedLength = 0.0;    // the pattern length last published
    double lastPositionBefore = 0.0; // the largest position below it
};

} // namespace vantrel
