// The pattern records: one layer of a slot as a fixed-size value.
//
// A layer holds no heap storage apart from the list of further layers that only a
// slot's first layer uses, so a layer can be copied by value without allocating.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vantrel
{

// Units shared by every part of the model.
inline constexpr int kTicks = 192;       // ticks in a pattern, whatever its length
inline constexpr int kSteps = 16;        // steps in a pattern
inline constexpr int kTicksPerStep = 12; // ticks in a step
inline constexpr int kSlots = 12;        // pattern slots of the processor
inline constexpr int kMaxLayers = 4;     // layers of a slot, the first included
inline constexpr int kMaxBlocks = 96;    // blocks in one layer
inline constexpr int kMaxCurves = 48;    // curves in one layer's pool
inline constexpr int kMaxPoints = 96;    // points in one curve
inline constexpr int kCurveUnit = 192;   // a curve's t span and its "full" gain or level
inline constexpr int kCurveMaxLag = 384; // largest lag a curve point holds
inline constexpr int kCurveFitPoints = 32;
inline constexpr int kCurveCycleUnit = 48; // cycle units per beat

// Mode indices as stored in Block::mode.
enum Mode : std::uint8_t
{
    modeNormal = 0, // the eraser; never stored in a block
    modeRepeat = 1,
    modeHalf = 2, // shown as "Speed"
    modeReverse = 3,
    modeStop = 4,
    modeStart = 5,
    modeMute = 6, // shown as "Volume"
    modeScratch = 7,
    modeCustom = 8,
    modeFilter = 9,
    modeDrawn = 10,
    modeFilterDrawn = 11,
    modeCount = 12
};

// Lanes; in lane masks lane k is bit 1 << k.
enum Lane : int
{
    laneTime = 0,
    laneVolume = 1,
    laneFilter = 2
};

struct Block
{
    std::uint8_t start = 0;    // first tick, 0..191
    std::uint8_t length = 12;  // ticks, >= 1, start + length <= 192
    std::uint8_t mode = 1;     // Mode
    std::uint8_t variant = 0;  // variant index, or curve slot for curve modes
    std::int32_t chance = 100; // 1..100 percent, or (n << 16) | mask "every n" form
    std::uint8_t wet = 100;    // 1..100, below 100 only for filter lanes
    std::uint16_t speed = 0;   // typed Speed in thousandths (50..3000), 0 = variant's
    std::uint8_t keep = 0;     // keep pitch flag of Speed blocks
    std::uint8_t refresh = 0;  // 0, 2, 4, 8 or 16 sixteenths
};

struct CurvePoint
{
    std::uint16_t t = 0;   // 0..192 across the block or one cycle
    std::uint16_t lag = 0; // 0..384
    std::int8_t bend = 0;  // -100..100, bend of the line starting here
};

struct Curve
{
    std::uint8_t pointCount = 0;
    std::array<CurvePoint, kMaxPoints> points{};
    std::uint16_t cycle = 0; // 0 or 1..384 in 1/48 beat
    std::uint8_t tone = 0;   // filterdrawn: filter variant + 1
    std::uint8_t fine = 0;   // custom: lag range in half-milliseconds, 0 = block lengths
    std::uint8_t from = 0;   // custom: mode index + 1 the curve plays as
    std::uint8_t shape = 0;  // drawn: volume variant + 1 it was drawn over
    std::uint8_t keep = 0;   // custom: play at the input's pitch
    std::uint8_t glide = 1;  // custom: corner easing in 16ths, 0..16
};

struct Pattern
{
    std::uint8_t length = 1;     // index into the length table ("half", "1bar", "2bars", "4bars")
    std::uint8_t freeLength = 0; // quarter beats 4..128 when not a named length, else 0
    std::uint8_t blockCount = 0;
    std::array<Block, kMaxBlocks> blocks{};
    std::uint8_t curveCount = 0;
    std::array<Curve, kMaxCurves> curves{};
    std::vector<Pattern> layers; // further layers of a slot; only on the first layer

    /** The layer's length in beats. */
    double beats() const noexcept;
};

/** Length of the named lengths in beats: half, 1bar, 2bars, 4bars. */
inline constexpr std::array<int, 4> kLengthBeats{2, 4, 8, 16};

/** Lane a mode plays in (time 0, volume 1, filter 2). */
int laneOf(int mode) noexcept;

/** True for the modes whose variant field is a curve slot. */
inline constexpr bool isCurveMode(int mode) noexcept
{
    return mode == modeCustom || mode == modeDrawn || mode == modeFilterDrawn;
}

bool operator==(const Curve& a, const Curve& b) noexcept;
/** Pattern equality: curve blocks compare their curves by content, not by pool slot. */
bool operator==(const Pattern& a, const Pattern& b) noexcept;

} // namespace vantrel
