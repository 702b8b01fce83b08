// Speed (half) blocks: their normal form and typed speeds as text.
#pragma once

#include "ui/model/Pattern.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{

// Speed variant indices.
inline constexpr int kSpeedTape = 0;
inline constexpr int kSpeedKeep = 1;
inline constexpr int kSpeedQuarter = 2;
inline constexpr int kSpeedTwoThirds = 3;
inline constexpr int kSpeedThreeQuarters = 4;
inline constexpr int kSpeedDouble = 5;

/**
 * Brings a Speed block to its normal form: typed speeds of a variant's value become
 * that variant, any other typed speed plays over `tape`, and keeping pitch is the
 * variant `keep` for a plain `tape` block and the keep flag for every other block.
 */
void normaliseSpeedBlock(Block& block) noexcept;

/** True when a Speed block keeps pitch (the `keep` variant or the keep flag). */
bool speedKeepsPitch(const Block& block) noexcept;

/** The speed factor a Speed block plays at: its typed speed, else its variant's. */
double speedFactor(const Block& block) noexcept;

/**
 * Reads a typed speed ("0.37", "1.5", "2": 1 or 2 digits, optionally "." and 1 to 6
 * digits) in thousandths. Empty when the text is not a number of that form; -1 when it
 * is one outside 0.05..3.
 */
std::optional<int> parseTypedSpeed(std::string_view text) noexcept;

/**
 * Reads a speed as people type it: trimmed, lower-cased, spaces dropped and a leading or
 * trailing "x" dropped; "37%" is 0.37, "2/3" their quotient, a plain number itself.
 * Empty when it is no such text or lies outside 0.05..3.
 */
std::optional<double> parseSpeedText(std::string_view text);

/** The variant (not `keep`) whose speed is `speed` within 10^-6, else -1. */
int speedVariantOf(double speed) noexcept;

/** Writes thousandths as "0.37", "1.005", "2". */
void appendTypedSpeed(std::string& out, int thousandths);

} // namespace vantrel
