/*
 * Tests the lookup that serves the page's files from memory. Each listed path must resolve to a
 * non-empty file with the expected MIME type and first bytes, including the bare root and a path
 * with a leading slash, query and fragment. Near-miss names, parent-escaping paths and a bare
 * folder must resolve to nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/web/WebResources.h"

namespace
{

using namespace vantrel;
using namespace std::string_view_literals;

struct Served
{
    const char* path;
    const char* mimeType;
    std::string_view startsWith; // the first bytes of the file, so the right file is served
};

// Every path the page asks for, as the browser asks for it, with what must come back.
const Served kServed[] = {
    {"", "text/html; charset=utf-8", "<!"},
    {"/index.html?x=1#top", "text/html; charset=utf-8", "<!"},
    {"app.css", "text/css; charset=utf-8", ""},
    {"app.js", "text/javascript; charset=utf-8", ""},
    {"model.js", "text/javascript; charset=utf-8", ""},
    {"fonts/Unbounded-Black.ttf", "font/ttf", "\x00\x01\x00\x00"sv},
    {"fonts/Sora-Medium.ttf", "font/ttf", "\x00\x01\x00\x00"sv},
    {"/fonts/Sora-Bold.ttf", "font/ttf", "\x00\x01\x00\x00"sv},
    {"fonts/vantrel-wordmark.svg", "image/svg+xml", "<svg"},
    {"fonts/groove.flac", "application/octet-stream", "fLaC"},
};

TEST(WebResources, EveryFileThePageAsksForIsServedWithItsType)
{
    for (const auto& c : kServed)
    {
        SCOPED_TRACE(c.path);
        const auto found = WebResources::find(c.path);
        ASSERT_TRUE(found.has_value());
        EXPECT_STREQ(found->mimeType, c.mimeType);
        ASSERT_GT(found->size, 0u);
        // This is checked before the prefix compare so the string_view below never reads past the
        // served data; an empty startsWith only checks that the file is non-empty.
        ASSERT_GE(found->size, c.startsWith.size());
        EXPECT_EQ(std::string_view(static_cast<const char*>(found->data), c.startsWith.size()), c.startsWith);
    }
}

TEST(WebResources, NothingElseIsServed)
{
    // Each of these differs from a served path by a name, a folder, an extension or a dot-dot
    // step.
    for (const char* path : {"fonts/Sora_500Medium.ttf", "fonts/wordmark.svg", "../index.html", "fonts/",
                             "fonts/../app.js", "groove.flac", "VantrelAssets.h", "index.htm"})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WebResources::find(path).has_value());
    }
}

} // namespace
