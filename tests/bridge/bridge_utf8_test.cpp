/*
 * Checks BridgeJson::isUtf8 against a table of labelled byte strings, each marked well formed or
 * not. The table covers empty input, an embedded NUL and multi-byte sequences, along with forms
 * that must be refused: cut-off, overlong, surrogate, out-of-range and bad lead bytes.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "editor/web/BridgeJson.h"

namespace
{

using namespace std::string_view_literals;

struct Utf8Case
{
    const char* what;
    // This is a string_view rather than a C string, so the embedded NUL stays inside the length
    // that isUtf8 sees.
    std::string_view bytes;
    bool wellFormed;
};

const Utf8Case kCases[] = {
    {"empty", ""sv, true},
    {"ASCII with a NUL", "a\0b"sv, true},
    {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5"sv, true},
    {"last code point", "\xf4\x8f\xbf\xbf"sv, true},
    {"stray continuation byte", "\x80"sv, false},
    {"lead byte at the end", "ab\xe2\x82"sv, false},
    {"overlong slash", "\xc0\xaf"sv, false},
    {"overlong three-byte form", "\xe0\x80\xaf"sv, false},
    {"surrogate", "\xed\xa0\x80"sv, false},
    {"above U+10FFFF", "\xf4\x90\x80\x80"sv, false},
    {"lead bytes in a row, as the fuzzer found", "\xf0\xf0\xf0\xf0\xa3"sv, false},
    {"invalid lead byte", "\xff"sv, false},
};

TEST(BridgeUtf8, OnlyWellFormedTextIsLetIn)
{
    for (const auto& c : kCases)
        EXPECT_EQ(vantrel::BridgeJson::isUtf8(c.bytes), c.wellFormed) << c.what;
}

} // namespace
