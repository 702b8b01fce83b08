// The curves some tools draw with: Repeat's rhythms (a staircase that starts playing from
// the block's start at every repeat) and Speed's glides (a catalog curve, keeping the
// pitch or not).
#pragma once

#include "ui/model/Pattern.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{

inline constexpr int kMaxRhythmLengths = 16;
inline constexpr int kMaxRhythmSixteenths = 32; // the longest single length

/** A rhythm's lengths in twelfths of a sixteenth (1/48 beat each). */
struct Rhythm
{
    std::array<std::uint16_t, kMaxRhythmLengths> lengths{};
    int count = 0;

    int total() const noexcept;
};

/**
 * Reads a rhythm: 1 to 16 lengths in sixteenths separated by spaces or commas, each a
 * number above 0 and at most 32 that is a whole number of twelfths ("3 3 2", "1.5,0.25").
 */
std::optional<Rhythm> parseRhythm(std::string_view text) noexcept;

/** The rhythm's text with its lengths as typed, separated by single spaces; "" when refused. */
std::string rhythmText(std::string_view text);

/**
 * The staircase curve of a rhythm for a block of `blockBeats`, tagged as Repeat. A
 * rhythm of at most 8 beats is one cycle of it (the curve's cycle); a longer one is
 * written out across the block. Empty when the block cannot hold it in a curve.
 */
std::optional<Curve> rhythmBlockCurve(const Rhythm& rhythm, double blockBeats) noexcept;

/** The same as curve text for the page; "" when the rhythm or the block is refused. */
std::string rhythmCurveText(std::string_view rhythm, double blockBeats);

/** A glide's curve text playing at the input's pitch or not; "" for no curve text. */
std::string glideCurveText(std::string_view glide, bool keepPitch);

} // namespace vantrel
