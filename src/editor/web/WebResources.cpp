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

// The served files at the top and under "fonts/". Page files are looked up by their
// original names. The fonts and the wordmark are served under the names the page asks for
// and kept in the assets under the names of the font packages they come from, which the
// native editor uses too.
constexpr std::array<std::string_view, 4> kPageFiles{"index.html", "app.css", "app.js", "model.js"};
struct AssetName
{
    std::string_view served, stored;
};
constexpr std::array<AssetName, 5> kFontFiles{{{"Unbounded-Black.ttf", "Unbounded_900Black.ttf"},
                                               {"Sora-Medium.ttf", "Sora_500Medium.ttf"},
                                               {"Sora-Bold.ttf", "Sora_700Bold.ttf"},
                                               {"vantrel-wordmark.svg", "wordmark.svg"},
                                               {"groove.flac", "groove.flac"}}};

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
    // A web view shows an <img> as SVG only when it is served as one.
    if (endsWith(path, ".svg"))
        return "image/svg+xml";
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
        for (const auto& file : kFontFiles)
            if (name.substr(fonts.size()) == file.served)
                // The stored name ends like the served one, so the MIME type is the same.
                return findIn(file.stored, VantrelAssets::namedResourceList,
                              VantrelAssets::namedResourceListSize, VantrelAssets::getNamedResource,
                              VantrelAssets::getNamedResourceOriginalFilename);
    return std::nullopt;
}

} // namespace vantrel::WebResources
