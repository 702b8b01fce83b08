// What the web editor serves its page: the page's files compiled into the plug-in,
// found by the path the browser asks for.
#pragma once

#include "editor/web/WebViewProcess.h"

#include <optional>
#include <string_view>

namespace vantrel::WebResources
{

/**
 * The path as the served files are named: cut at the first "?", then at the first
 * "#", a leading "/" dropped, and "index.html" for an empty path.
 */
std::string_view cleanPath(std::string_view path);

/** The MIME type served for a path, chosen by its ending. */
const char* mimeType(std::string_view path);

/**
 * The page's files: "index.html", "app.css", "app.js", "model.js" and the fonts,
 * wordmark and drum loop under "fonts/". Any other path has no resource. Reads only
 * data compiled into the plug-in. [any thread, or the web-view process]
 */
std::optional<WebViewProcess::Resource> find(std::string_view path);

} // namespace vantrel::WebResources
