// The web page's view of a pattern or snippet as JSON text.
#pragma once

#include <string>
#include <string_view>

namespace vantrel
{

/**
 * {"text","length","beats","name","blocks"} for a slot text; an invalid text reads as
 * the default pattern "1bar|". "length", "beats" and "blocks" describe the first layer.
 */
std::string pageParse(std::string_view text);

/** {"text","span","blocks"} for a snippet text, or {"text":""} when it is no valid snippet. */
std::string pageParseSnippet(std::string_view text);

/** A number as printf's "%.6g" writes it, for the JSON texts (locale-free). */
std::string formatSixDigits(double value);

} // namespace vantrel
