#include "editor/web/WebResources.h"

#include "VantrelAssets.h"
#include "VantrelWeb.h"

#include <array>
#include <cstring>

namespace vantrel::WebResources
{

namespace
{

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The served files at the top and under "fonts/". Files are looked up by their
// original names, so adding a file to either data set adds it here.
constexpr std::array<std::string_view, 4> kPageFiles{"index.html", "app.css", "app.js", "model.js"};
constexpr std::array<std::string_view, 5> kFontFiles{"Unbounded-Black.ttf", "Sora-Medium.ttf",
                                                     "Sora-Bold.ttf", "vantrel-wordmark.svg", "groove.flac"};

template <typename Names, typename Lookup, typename Original>
std::optional<WebViewProcess::Resource> findIn(std::string_view name, const Names& names, int count,
                                               Lookup lookup, Original original)
{
    for (int i = 0; i < count; ++i)
    {
        const char* originalName = original(names[i]);
        if (originalName == nullptr || name != originalName)
            continue;
        int size = 0;
        if (const char* data = lookup(names[i], size))
            return WebViewProcess::Resource{data, static_cast<size_t>(size), mimeType(name)};
    }
    return std::nullopt;
}

} // namespace

std::string_view cleanPath(std::string_view path)
{
    path = path.substr(0, path.find('?'));
    path = path.substr(0, path.find('#'));
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return path.empty() ? std::string_view("index.html") : path;
}

const char* mimeType(std::string_view path)
{
    if (endsWith(path, ".html"))
        return "text/html; charset=utf-8";
    if (endsWith(path, ".css"))
        return "text/css; charset=utf-8";
    if (endsWith(path, ".js"))
        return "text/javascript; charset=utf-8";
    if (endsWith(path, ".ttf"))
        return "font/ttf";
    return "application/octet-stream";
}

std::optional<WebViewProcess::Resource> find(std::string_view path)
{
    const auto name = cleanPath(path);
    for (auto file : kPageFiles)
        if (name == file)
            return findIn(name, VantrelWeb::namedResourceList, VantrelWeb::namedResourceListSize,
                          VantrelWeb::getNamedResource, VantrelWeb::getNamedResourceOriginalFilename);
    constexpr std::string_view fonts = "fonts/";
    if (name.substr(0, fonts.size()) == fonts)
        for (auto file : kFontFiles)
            if (name.substr(fonts.size()) == file)
                return findIn(file, VantrelAssets::namedResourceList, VantrelAssets::namedResourceListSize,
                              VantrelAssets::getNamedResource,
                              VantrelAssets::getNamedResourceOriginalFilename);
    return std::nullopt;
}

} // namespace vantrel::WebResources
