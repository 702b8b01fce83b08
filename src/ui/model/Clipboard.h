// The clipboard form of a slot: "Vantrel pattern: " and its canonical text.
#pragma once

#include "ui/model/Pattern.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{

inline constexpr std::string_view kClipboardPrefix = "Vantrel pattern: ";

/** The text copied to the clipboard for a slot. */
std::string clipboardText(const Pattern& pattern);

/**
 * The canonical pattern text a clipboard text pastes: white space is trimmed from both
 * ends, the prefix is required and the rest must be a valid pattern text. Empty otherwise.
 */
std::optional<std::string> pasteText(std::string_view clipboard);

} // namespace vantrel
