// A test's own page for the web view, served from memory like the plug-in's: a
// set of files by their path below the page's root.
#pragma once

#include "editor/web/WebResources.h"
#include "editor/web/WebViewProcess.h"

#include <map>
#include <string>

namespace vantrel::test
{

/** The files served, by path ("index.html", "page.js", ...). Fill before the editor opens. */
inline std::map<std::string, std::string>& testPageFiles()
{
    static std::map<std::string, std::string> files;
    return files;
}

/** The lookup that serves testPageFiles(). */
inline std::optional<WebViewProcess::Resource> serveTestPage(std::string_view path)
{
    const std::string name(WebResources::cleanPath(path));
    const auto file = testPageFiles().find(name);
    if (file == testPageFiles().end())
        return std::nullopt;
    return WebViewProcess::Resource{file->second.data(), file->second.size(), WebResources::mimeType(name)};
}

} // namespace vantrel::test
