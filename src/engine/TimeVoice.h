// One voice of the time lane: plays a block (or, idle, the plain input) from the
// capture buffer at the read position its mode gives, with its gain, keep-pitch
// grains and "Warm" darkening. The engine keeps a current and an outgoing voice.
#pragma once

#include "engine/CaptureBuffer.h"
#include "engine/GrainEngine.h"
#include "ui/model/Pattern.h"
#include "ui/model/TimeShapes.h"

#include <cstdint>

namespace vantrel
{

/** What a lane plays at a sample; any difference starts the block anew. */
struct BlockInstance
{
    bool active = false; // false: no block
    std::int64_t pass = 0;
    int slot = 0;
    int jumps = 0;
    Block block{};
    int refreshIndex = 0;
};

bool operator==(const Block& a, const Block& b) noexcept;
bool operator==(const BlockInstance& a, const BlockInstance& b) noexcept;

/** Settings and shared state every voice of an engine reads. */
struct VoiceContext
{
    const CaptureBuffer* capture = nullptr;
    Resample resample = Resample::clean;
    double sampleRate = 44100.0;
    int dipLen = 176;
    std::int64_t maxLag = 0;
    float gainStep = 1.0f;  // largest curve-gain move per sample (2 ms for a full step)
    double warmGlide = 0.0; // one-pole factor of the warm coefficient and amount (4 ms)
    GrainEngine::Settings grains;
};

/** Everything a voice needs to start a block. */
struct VoiceStart
{
    BlockInstance instance;
    std::int64_t start = 0;   // capture index of the input sample now being played
    double progress = 0.0;    // how far into the block it is entered, 0..1
    std::int64_t preRoll = 0; // samples of the block already played (repeat, scratch)
    double samplesPerBeat = 22050.0;
    double ticksPerBeat = 48.0;
    const Curve* curve = nullptr; // custom blocks
    int refreshTicks = 0;         // effective refresh of a repeat or a custom curve playing as one
};

class TimeVoice
{
public:
    /** Plays the plain input from capture index `start` on. [audio thread] */
    void startIdle(std::int64_t start) noexcept;

    /** Starts a block; `replaced` is the voice it takes over from. [audio thread] */
    void start(const VoiceStart& info, const TimeVoice& replaced, const VoiceContext& context) noexcept;

    /** Moves an idle voice on by one sample without reading (the engine's quiet path). [audio thread] */
    void skipIdle() noexcept { ++elapsed; }

    /** Renders this sample into out and moves on by one sample. [audio thread] */
    void render(const VoiceContext& context, float out[2]) noexcept;

    /** The lag behind the input (samples) the voice would have after t samples. [audio thread] */
    double lagAt(double t, const VoiceContext& context) const noexcept;

    const BlockInstance& instance() const noexcept { return inst; }
    bool idle() const noexcept { return kind == Kind::idle; }
    bool isRepeat() const noexcept { return kind == Kind::repeat; }
    std::int64_t elapsedSamples() const noexcept { return elapsed; }

    /** Repeat: samples until the slice jumps back to its start. */
    std::int64_t samplesToJumpBack() const noexcept { return slice - slicePos; }
    std::int64_t sliceLength() const noexcept { return slice; }
    /** Repeat: the slice wrapped on the last rendered sample. */
    bool wrapped() const noexcept { return justWrapped; }

    /** Outgoing voices cross-fade their own loops; the current voice is dipped instead. */
    void setLoopCrossfade(bool on) noexcept { noLoopCrossfade = !on; }

private:
    enum class Kind
    {
        idle,
        repeat,
        tape,
        keepSpeed,
        reverse,
        stop,
        start,
        scratch,
        custom
    };

    double advanceAt(double t) const noexcept;
    double gainAt(double t) const noexcept;
    double customLagSamples(double t, const VoiceContext& context, double* speed) const noexcept;
    void renderRepeat(const VoiceContext& context, float out[2]) noexcept;
    void renderCustom(const VoiceContext& context, float out[2], double& lagNow) noexcept;
    void applyWarm(const VoiceContext& context, float out[2], double lagNow) noexcept;

    Kind kind = Kind::idle;
    BlockInstance inst;
    std::int64_t startPos = 0;
    std::int64_t elapsed = 0;
    double startProgress = 0.0;
    double blockSamples = 1.0;
    double blockBeats = 1.0;

    shapes::TapePlan plan; // Speed blocks
    double speed = 1.0;    // reverse
    double power = 1.0;    // stop, start
    double omega = 0.0;    // scratch

    Curve curve{}; // custom
    double refreshFraction = 0.0;
    double msPerBeat = 0.0;
    double prevLag = 0.0;
    double fadeFromLag = 0.0;
    int fadeLeft = 0;
    float curveGain = 1.0f;
    bool keepPitch = false;
    GrainEngine grains;

    std::int64_t slice = 1; // repeat
    std::int64_t slicePos = 0;
    bool loopedOnce = false;
    bool justWrapped = false;
    bool noLoopCrossfade = true;

    // "Warm": a two-pole darkening that follows the playback speed.
    bool warmPrimed = false;
    double warmCoefficient = 0.0;
    double warmAmount = 0.0;
    double warmPrevLag = 0.0;
    float warmState[2][2]{};
};

} // namespace vantrel
