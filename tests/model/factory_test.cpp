// The factory table: its shape, its texts and naming a pattern after a row.
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vantrel;

TEST(FactoryPatterns, RowsCategoriesAndBank)
{
    const auto rows = factoryRows();
    ASSERT_EQ(rows.size(), 193u);
    const auto categories = factoryCategories();
    ASSERT_EQ(categories.size(), 18u);
    EXPECT_EQ(categories.front(), "Half time");
    EXPECT_EQ(categories[2], "Zovuvoz");
    EXPECT_EQ(categories.back(), "Transitions");

    std::set<std::string_view> names;
    std::set<std::string_view> texts;
    for (const auto& row : rows)
    {
        EXPECT_TRUE(names.insert(row.name).second) << "duplicate name " << row.name;
        EXPECT_FALSE(row.text.empty()) << row.name << " has no text";
        EXPECT_TRUE(texts.insert(row.text).second) << "duplicate text " << row.text;
    }

    // Rows past the bank come grouped, in category order.
    std::size_t category = 0;
    for (std::size_t i = 12; i < rows.size(); ++i)
    {
        while (category < categories.size() && categories[category] != rows[i].category)
            ++category;
        ASSERT_LT(category, categories.size()) << "row " << i + 1 << " out of category order";
    }
    EXPECT_EQ(rows[12].name, "Half time, then stop");
    EXPECT_EQ(rows[192].name, "Rhythm roll, slowing down");
    EXPECT_EQ(rows[192].category, "Transitions");

    // "Half time" lists its two bank rows first, then rows 13 to 20; "Empty" is in none.
    std::vector<std::string_view> halfTime;
    for (const auto& row : rows)
        if (row.category == "Half time")
            halfTime.push_back(row.name);
    ASSERT_EQ(halfTime.size(), 10u);
    EXPECT_EQ(halfTime[0], "Half time");
    EXPECT_EQ(halfTime[1], "Half time, keep pitch");
    EXPECT_EQ(rows[11].name, "Empty");
    EXPECT_EQ(rows[11].category, "");

    // Each category's list: its bank rows, then its own run of rows.
    const std::size_t counts[18] = {10, 8, 11, 20, 8, 7, 6, 12, 7, 14, 13, 11, 12, 11, 12, 11, 8, 11};
    for (std::size_t c = 0; c < categories.size(); ++c)
    {
        std::size_t listed = 0;
        for (const auto& row : rows)
            listed += row.category == categories[c] ? 1 : 0;
        EXPECT_EQ(listed, counts[c]) << categories[c];
    }

    const auto bank = defaultBankTexts();
    ASSERT_EQ(bank.size(), 12u);
    for (std::size_t i = 0; i < bank.size(); ++i)
        EXPECT_EQ(bank[i], rows[i].text);
    EXPECT_EQ(bank[11], "1bar|");
}

// An unknown variant id would read as its mode's default and serialise differently, so
// a text that comes back unchanged also uses only known modes and variants.
TEST(FactoryPatterns, EveryTextIsCanonical)
{
    for (const auto& row : factoryRows())
    {
        const auto pattern = parsePattern(row.text);
        ASSERT_TRUE(pattern.has_value()) << row.name << ": " << row.text;
        EXPECT_EQ(serialisePattern(*pattern), row.text) << row.name;
        EXPECT_TRUE(pattern->blockCount > 0 || row.name == "Empty") << row.name << " has no block";
    }
}

TEST(FactoryPatterns, NamesAPatternAfterTheFirstEqualRow)
{
    struct Case
    {
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"1bar|", "Empty"},
        {"1bar|0+16:half:tape", "Half time"},
        {"1bar|0+16:half:tape-k", "Half time, keep pitch"},
        {"1bar|0+16:half:0.5", "Half time"},
        {"1bar|4+4:half:quarter-k,12+4:half:quarter-k", "Stretched backbeats"},
        {"1bar|8+8:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat", "Tresillo repeat"},
        {"2bars|", ""},
        {"1bar|0+16:half:tape;1bar|", ""},
        {"2bars|0+16:half:tape", ""},
    };
    for (const auto& c : cases)
    {
        const auto pattern = parsePattern(c.text);
        ASSERT_TRUE(pattern.has_value()) << c.text;
        EXPECT_EQ(factoryNameOf(*pattern), c.name) << c.text;
    }
}
