// Block texts: "start+length:mode:variant" with the refresh, wet and chance suffixes.
#pragma once

#include "ui/model/Pattern.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{

/**
 * Reads the blocks of a layer text (the part after "|": block texts joined by ",") and
 * adds them to the layer in text order, keeping it sorted. Returns false when the text
 * is invalid; the layer is then half filled and must be dropped. A curve block whose
 * curve finds no room in the pool is left out without failing.
 */
bool parseBlocksInto(Pattern& layer, std::string_view blocksText);

/** Writes the layer's blocks in stored order, joined by ",". */
void appendBlocksText(std::string& out, const Pattern& layer);

/** Writes one block of the layer. */
void appendBlockText(std::string& out, const Pattern& layer, const Block& block);

/** Reads a chance text ("50", "4/4", "1+2+3/4"): a percentage or the packed every-n form. */
std::optional<std::int32_t> parseChance(std::string_view text) noexcept;

/** True for 1..100 and for the packed form with a count of 2..16 and a mask neither empty nor full. */
bool isValidChance(std::int32_t chance) noexcept;

/** Packs "plays on these times of every count": 100 when every time is set. */
std::int32_t everyChance(int count, std::uint32_t mask) noexcept;

/** Refresh in sixteenths (2, 4, 8, 16) from its text ("1/8", "1/4", "1/2", "1"); 0 when unknown. */
int parseRefresh(std::string_view text) noexcept;

/** True when a block may hold a refresh: repeat blocks and custom blocks playing as repeat. */
bool takesRefresh(const Pattern& layer, const Block& block) noexcept;

} // namespace vantrel
