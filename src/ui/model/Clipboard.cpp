/*
 * Builds the text a slot is copied to the clipboard as, and turns pasted text back into canonical
 * pattern text by parsing what follows the prefix and writing it out again.
 */
#include "ui/model/Clipboard.h"

#include "ui/model/PatternText.h"

namespace vantrel
{

std::string clipboardText(const Pattern& pattern)
{
    return std::string(kClipboardPrefix) + serialisePattern(pattern);
}

std::optional<std::string> pasteText(std::string_view clipboard)
{
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const auto first = clipboard.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return std::nullopt;
    // The cut runs from the first through the last non-space character; the last cannot be npos
    // because a first was found.
    clipboard = clipboard.substr(first, clipboard.find_last_not_of(kSpace) - first + 1);
    if (clipboard.substr(0, kClipboardPrefix.size()) != kClipboardPrefix)
        return std::nullopt;
    const auto pattern = parsePattern(clipboard.substr(kClipboardPrefix.size()));
    if (!pattern)
        return std::nullopt;
    return serialisePattern(*pattern);
}

} // namespace vantrel
