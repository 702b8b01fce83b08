// The page's JSON answers for pattern and snippet texts.
#include "ui/model/PageJson.h"

#include <gtest/gtest.h>

namespace vantrel
{
namespace
{

// An unreadable text answers as "1bar|". A readable blockless text of another length keeps its
// length, with 8 beats for 2bars, and is still named Empty.
TEST(PageJson, InvalidTextReadsAsTheEmptyDefault)
{
    EXPECT_EQ(pageParse("garbage"),
              R"({"text":"1bar|","length":"1bar","beats":4,"name":"Empty","blocks":[]})");
    EXPECT_EQ(pageParse("2bars|"),
              R"({"text":"2bars|","length":"2bars","beats":8,"name":"Empty","blocks":[]})");
}

TEST(PageJson, FactoryPatternsAreNamed)
{
    // "tape" reads as speed 0.5, with keep and typed false. The block covers start 0 and length
    // 192, the whole bar.
    EXPECT_EQ(
        pageParse("1bar|0+16:half:tape"),
        R"({"text":"1bar|0+16:half:tape","length":"1bar","beats":4,"name":"Half time","blocks":[)"
        R"({"start":0,"length":192,"mode":"half","variant":0,"lane":0,"chance":100,"wet":100,"refresh":0,)"
        R"("speed":0.5,"keep":false,"typed":false}]})");
    // A further layer makes it another pattern.
    EXPECT_NE(pageParse("1bar|0+16:half:tape;1bar|").find(R"("name":"Custom")"), std::string::npos);
}

TEST(PageJson, EveryKindOfBlock)
{
    // One block of each kind. Positions scale by 12 ticks, so 4+4 becomes start 48 and length 48.
    // The custom and drawn blocks share start 96 but sit in lanes 0 and 1.
    const char* text = "6.75beats|0+4:half:0.37-k,4+4:half:2/3,8+4:custom:0~0/192~96#repeat-r1/4?50,"
                       "8+4:drawn:0~192/192~0#fadeout,12+4:filter:lp%50;1bar|";
    // "-r1/4" appears as refresh 4, "?50" as chance 50 and "%50" as wet 50. A typed 0.37 keeps
    // typed true, while 2/3 prints as 0.666667.
    EXPECT_EQ(
        pageParse(text),
        std::string(R"({"text":")") + text +
            R"(","length":"6.75beats","beats":6.75,"name":"Custom","blocks":[)"
            R"({"start":0,"length":48,"mode":"half","variant":0,"lane":0,"chance":100,"wet":100,"refresh":0,)"
            R"("speed":0.37,"keep":true,"typed":true},)"
            R"({"start":48,"length":48,"mode":"half","variant":3,"lane":0,"chance":100,"wet":100,"refresh":0,)"
            R"("speed":0.666667,"keep":false,"typed":false},)"
            R"({"start":96,"length":48,"mode":"custom","variant":0,"lane":0,"chance":50,"wet":100,"refresh":4,)"
            R"("curve":"0~0/192~96#repeat","from":"repeat","keep":false},)"
            R"({"start":96,"length":48,"mode":"drawn","variant":1,"lane":1,"chance":100,"wet":100,"refresh":0,)"
            R"("curve":"0~192/192~0#fadeout","shape":2},)"
            R"({"start":144,"length":48,"mode":"filter","variant":4,"lane":2,"chance":100,"wet":50,"refresh":0}]})");
}

TEST(PageJson, Snippets)
{
    // A span of 4 gives 48 ticks. "?1+3/4" packs as 262149, which is 4 × 65536 plus the mask 5.
    EXPECT_EQ(
        pageParseSnippet("4|0+2:repeat:1/16?1+3/4"),
        R"({"text":"4|0+2:repeat:1/16?1+3/4","span":48,"blocks":[)"
        R"({"start":0,"length":24,"mode":"repeat","variant":4,"lane":0,"chance":262149,"wet":100,"refresh":0}]})");
    // A curve made only of a tag is kept as written, and "from" is then empty.
    EXPECT_EQ(
        pageParseSnippet("4|0+2:custom:#custom-k"),
        R"({"text":"4|0+2:custom:#custom-k","span":48,"blocks":[)"
        R"({"start":0,"length":24,"mode":"custom","variant":0,"lane":0,"chance":100,"wet":100,"refresh":0,)"
        R"("curve":"#custom-k","from":"","keep":true}]})");
    // Both an unreadable snippet and a snippet with no block answer with only an empty text.
    EXPECT_EQ(pageParseSnippet("x"), R"({"text":""})");
    EXPECT_EQ(pageParseSnippet("4|"), R"({"text":""})");
}

TEST(PageJson, NumbersAsSixSignificantDigits)
{
    const struct
    {
        double value;
        // Expected texts show rounding to six significant digits with trailing zeros dropped:
        // 123456.7 becomes 123457, 0.9999999 becomes 1, and 0.1 + 0.2 becomes 0.3.
        const char* text;
    } cases[] = {{4.0, "4"},       {0.37, "0.37"}, {2.0 / 3.0, "0.666667"}, {6.75, "6.75"},
                 {1.005, "1.005"}, {0.05, "0.05"}, {0.1 + 0.2, "0.3"},      {123456.7, "123457"},
                 {0.9999999, "1"}, {32.0, "32"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatSixDigits(c.value), c.text) << c.value;
}

} // namespace
} // namespace vantrel
