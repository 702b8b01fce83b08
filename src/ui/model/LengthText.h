// Pattern lengths as text: the named tokens, free lengths in beats ("3beats",
// "1.5beats") and the forgiving reader of typed lengths ("3 bars", "7 beats", "3/4 bar").
#pragma once

#include "ui/model/Pattern.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{

/** A layer's length as stored: a named length index, or a free length in quarter beats. */
struct LayerLength
{
    std::uint8_t length = 1;     // index into the named lengths
    std::uint8_t freeLength = 0; // quarter beats when not a named length, else 0
};

/**
 * Reads a typed length and gives it in quarter beats, rounded and clamped to 4..128.
 * Case and spaces are ignored; the unit is "beat", "beats" or "b" for beats and
 * nothing, "bar" or "bars" for bars of four beats. Empty when unreadable.
 */
std::optional<int> parseLength(std::string_view text);

/** Quarter beats (4..128) as stored: 8, 16, 32 and 64 become the named lengths. */
LayerLength layerLengthOf(int quarterBeats) noexcept;

/**
 * Reads the length of a layer text: a named token ("half", "1bar", "2bars", "4bars") or
 * a free length of at least 6 characters ending in "beats".
 */
std::optional<LayerLength> parseLayerLength(std::string_view text);

/** Writes a layer's length: its token, or the free length as "6.75beats". */
void appendLayerLength(std::string& out, const Pattern& layer);
std::string layerLengthText(const Pattern& layer);

/**
 * A layer's length as people read it: a named length's label ("1 bar"); a free length
 * in whole bars as "3 bars", else in beats ("3 beats", "1.5 beats", "1 beat").
 */
std::string lengthLabel(const Pattern& layer);

} // namespace vantrel
