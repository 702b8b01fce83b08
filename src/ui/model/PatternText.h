// Pattern texts: a slot of one to four layers joined by ";", each layer a length,
// "|" and its blocks ("1bar|0+8:half:tape,8+8:reverse:half").
#pragma once

#include "ui/model/CurveText.h"
#include "ui/model/LengthText.h"
#include "ui/model/Pattern.h"
#include "ui/model/Snippet.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{

/**
 * Reads a slot text. The first layer is the result and holds the others in its layer
 * list. Empty when the text is not a valid pattern text; never throws.
 */
std::optional<Pattern> parsePattern(std::string_view text);

/** The canonical text of a slot: its first layer, then ";" and each further layer. */
std::string serialisePattern(const Pattern& pattern);

/** Reads one layer text (no ";") into a fresh layer. False when invalid. */
bool parseLayerInto(Pattern& layer, std::string_view text);

/** Writes one layer (its own blocks only, not its layer list). */
void appendLayerText(std::string& out, const Pattern& layer);

} // namespace vantrel
