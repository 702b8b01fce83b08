// Snippet texts, typed lengths and the clipboard form.
#include "ui/model/Clipboard.h"
#include "ui/model/LengthText.h"
#include "ui/model/PatternText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantrel
{
namespace
{

TEST(SnippetText, ReadsAndWritesSpanAndBlocks)
{
    // A span comes before '|', counted in units of 12 ticks or in ticks with "t". "48t" is written
    // as "4", while "30t" stays in ticks. Spans from 1 to 16 are accepted, and every block must
    // end within the span.
    const struct
    {
        std::string_view in;
        std::string_view canonical; // "" when invalid
    } cases[] = {
        {"4|0+2:repeat:1/16,2+2:mute:silent", "4|0+2:repeat:1/16,2+2:mute:silent"},
        {"4|2+2:mute:silent,0+2:repeat:1/16", "4|0+2:repeat:1/16,2+2:mute:silent"},
        {"30t|0+2:half:0.5-k", "30t|0+2:half:keep"},
        {"48t|0+4:repeat:1/4", "4|0+4:repeat:1/4"},
        {"16|0+16:custom:0~0/192~96#repeat-r1/2", "16|0+16:custom:0~0/192~96#repeat-r1/2"},
        {"4|0+5:repeat:1/16", ""},  // ends after the span
        {"4|", ""},                 // no block
        {"0|0+1:repeat:1/16", ""},  // empty span
        {"17|0+1:repeat:1/16", ""}, // span past the pattern
        {"4", ""},
        {"4|0+2:repeat:1/16,", ""},
        {"4|0+2:mute:silent%50", ""},
        {" 4|0+2:repeat:1/16", ""},
    };
    for (const auto& c : cases)
    {
        const auto snippet = parseSnippet(c.in);
        EXPECT_EQ(snippet ? serialiseSnippet(*snippet) : std::string{}, c.canonical) << c.in;
        if (snippet)
        {
            // Reading the canonical text again must give the same span and the same pattern
            // record.
            const auto again = parseSnippet(c.canonical);
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->span, snippet->span);
            EXPECT_TRUE(again->pattern == snippet->pattern);
        }
    }
    const auto four = parseSnippet("4|0+2:repeat:1/16");
    ASSERT_TRUE(four.has_value());
    // A span of 4 units is 48 ticks.
    EXPECT_EQ(four->span, 48);
}

TEST(LengthText, TypedLengthsInQuarterBeats)
{
    // Results are in quarter beats, 16 to a bar, and a bare number counts bars ("1" gives 16,
    // "3/4" gives 12). "1.125 beats" is 4.5 quarters and reads as 5. "0.1beats" reads as 4. "100
    // bars" gives 128, which is 32 beats. "1.5/2 bars" gives 12.
    const struct
    {
        std::string_view in;
        std::optional<int> quarters;
    } cases[] = {
        {"3 bars", 48},
        {"7 beats", 28},
        {"3/4 bar", 12},
        {"1", 16},
        {"2B", 8},
        {"3 BARS", 48},
        {"1beat", 4},
        {".5bar", 8},
        {"1.5beats", 6},
        {"6.75beats", 27},
        {"1.125 beats", 5},
        {"0.1beats", 4},
        {"100 bars", 128},
        {"3/4", 12},
        {"1.5/2 bars", 12},
        {"0", std::nullopt},
        {"0/4 bar", std::nullopt},
        {"1/0", std::nullopt},
        {"", std::nullopt},
        {"bars", std::nullopt},
        {"3 barz", std::nullopt},
        {"3..5", std::nullopt},
        {"1/2/3", std::nullopt},
        {".", std::nullopt},
        {"-1 bar", std::nullopt},
        {"3 bars!", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseLength(c.in), c.quarters) << c.in;
}

TEST(LengthText, LabelsNameFreeLengthsInBarsOrBeats)
{
    // Half a bar is labelled as a fraction, whole bars use bars, and other lengths use beats,
    // singular for one. 12 beats is labelled "3 bars".
    const struct
    {
        std::string_view text;
        std::string label;
    } cases[] = {
        {"half|", "1/2 bar"},         {"1bar|", "1 bar"},     {"4bars|", "4 bars"},
        {"3beats|", "3 beats"},       {"1beats|", "1 beat"},  {"1.5beats|", "1.5 beats"},
        {"6.75beats|", "6.75 beats"}, {"12beats|", "3 bars"},
    };
    for (const auto& c : cases)
    {
        const auto p = parsePattern(c.text);
        ASSERT_TRUE(p.has_value()) << c.text;
        EXPECT_EQ(lengthLabel(*p), c.label) << c.text;
    }
}

TEST(Clipboard, CopyAndPaste)
{
    const auto p = parsePattern("1bar|0+8:half:tape;half|");
    ASSERT_TRUE(p.has_value());
    // The clipboard form is a fixed prefix followed by the canonical text, and pasting it gives
    // back the text.
    EXPECT_EQ(clipboardText(*p), "Vantrel pattern: 1bar|0+8:half:tape;half|");
    EXPECT_EQ(pasteText(clipboardText(*p)), "1bar|0+8:half:tape;half|");

    // Pasting trims surrounding whitespace, requires the exact prefix with its case and the space
    // after the colon, and returns the canonical text. Anything else, or a text that does not
    // read, gives nullopt.
    const struct
    {
        std::string_view clipboard;
        std::optional<std::string> pasted;
    } cases[] = {
        {"  Vantrel pattern: 1bar|0+8:half:tape ", "1bar|0+8:half:tape"},
        {"\n\tVantrel pattern: 1bar|8+8:reverse:half,0+8:half:tape\r\n",
         "1bar|0+8:half:tape,8+8:reverse:half"},
        {"1bar|0+8:half:tape", std::nullopt},
        {"vantrel pattern: 1bar|", std::nullopt},
        {"Vantrel pattern:1bar|", std::nullopt},
        {"Vantrel pattern: garbage", std::nullopt},
        {"Vantrel pattern: ", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pasteText(c.clipboard), c.pasted) << c.clipboard;
}

} // namespace
} // namespace vantrel
