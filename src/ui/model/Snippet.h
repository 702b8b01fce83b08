// Snippets: blocks lifted out of a pattern, kept relative to the start of their span.
#pragma once

#include "ui/model/Pattern.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{

struct Snippet
{
    int span = 12;   // ticks, 1..192
    Pattern pattern; // a one-bar layer whose blocks all end at or before span
};

/**
 * Reads a snippet text: the span as a position ("4", "30t"), "|", then block texts as
 * in a layer. Empty unless it has at least one block and every block ends within the span.
 */
std::optional<Snippet> parseSnippet(std::string_view text);

/** The canonical text of a snippet. */
std::string serialiseSnippet(const Snippet& snippet);

} // namespace vantrel
