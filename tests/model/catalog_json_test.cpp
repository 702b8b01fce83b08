// The catalog document the web page builds its menus from.
#include "ui/model/Catalog.h"
#include "ui/model/FactoryPatterns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

namespace
{

// Collects an object's keys in the order items() yields them. With ordered_json that is the order
// the catalog text wrote them in, and the key-order checks below depend on it.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// Parses the catalog text once per test program into a function-local static. Every test reads
// this same const document.
const Json& catalogDoc()
{
    static const Json doc = Json::parse(vantrel::catalog::catalogJson());
    return doc;
}

} // namespace

TEST(CatalogJson, TopLevelKeysInOrder)
{
    // The document must hold these nineteen keys in exactly this order. An extra, missing or
    // reordered key fails the vector comparison.
    const std::vector<std::string> want{
        "steps",           "ticksPerStep", "slots",          "modes",          "lengths",
        "categories",      "patterns",     "curves",         "rhythms",        "glides",
        "curveUnit",       "curveMaxLag",  "curveMaxPoints", "curveFitPoints", "curveCycleUnit",
        "clipboardPrefix", "params",       "bank",           "defaultChain"};
    const Json& doc = catalogDoc();
    EXPECT_EQ(keysOf(doc), want);
    EXPECT_EQ(doc["steps"], 16);
    EXPECT_EQ(doc["ticksPerStep"], 12);
    EXPECT_EQ(doc["slots"], 12);
    // curveUnit equals steps times ticksPerStep (16 × 12 = 192), and curveMaxLag is twice that.
    EXPECT_EQ(doc["curveUnit"], 192);
    EXPECT_EQ(doc["curveMaxLag"], 384);
    EXPECT_EQ(doc["curveMaxPoints"], 96);
    EXPECT_EQ(doc["curveFitPoints"], 32);
    EXPECT_EQ(doc["curveCycleUnit"], 48);
    EXPECT_EQ(doc["clipboardPrefix"], "Vantrel pattern: ");
    // Whole beats print as integers, as "%.6g" would.
    EXPECT_NE(
        vantrel::catalog::catalogJson().find(
            R"("lengths":[{"id":"half","label":"1/2 bar","beats":2},{"id":"1bar","label":"1 bar","beats":4},)"),
        std::string::npos);
}

// The document lists modes in tool order, not in the catalog's index order: "normal" is index 0
// for modeIndex but sits tenth here.
TEST(CatalogJson, ModesInToolOrder)
{
    const Json& modes = catalogDoc()["modes"];
    const std::vector<std::string> order{"repeat", "half", "reverse", "scratch", "stop",  "start",
                                         "custom", "mute", "filter",  "normal",  "drawn", "filterdrawn"};
    ASSERT_EQ(modes.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const Json& m = modes[i];
        EXPECT_EQ(m["id"], order[i]);
        // Only the first ten modes in this order are tools; "drawn" and "filterdrawn" at positions
        // 10 and 11 carry tool false.
        EXPECT_EQ(m["tool"], i < 10) << order[i];
        // Every mode object carries all eight keys in this order, even when a value is empty.
        EXPECT_EQ(keysOf(m), (std::vector<std::string>{"id", "label", "tool", "lane", "caption", "help",
                                                       "defaultVariant", "variants"}));
    }
    // Position 9 is "normal", shown as Erase. Its empty caption and variant list still appear as
    // "" and [], because the key check above requires them.
    const Json& erase = modes[9];
    EXPECT_EQ(erase["label"], "Erase");
    EXPECT_EQ(erase["help"], "Drag across steps to clear them.");
    EXPECT_EQ(erase["caption"], "");
    EXPECT_TRUE(erase["variants"].empty());
    // Positions 6, 10 and 11 are custom, drawn and filterdrawn, which have no variant list.
    for (std::size_t curveMode : {6u, 10u, 11u})
        EXPECT_TRUE(modes[curveMode]["variants"].empty()) << modes[curveMode]["id"];

    // Position 7 is "mute", labelled Volume and drawn in lane 1. Each of its 37 variants is an
    // object of id, label and group.
    const Json& mute = modes[7];
    EXPECT_EQ(mute["label"], "Volume");
    EXPECT_EQ(mute["lane"], 1);
    ASSERT_EQ(mute["variants"].size(), 37u);
    EXPECT_EQ(mute["variants"][0], (Json{{"id", "silent"}, {"label", "Mute"}, {"group", "Level"}}));
    // Position 1 is "half". A variant with no group still carries the key, as an empty string.
    EXPECT_EQ(modes[1]["variants"][1], (Json{{"id", "keep"}, {"label", "1/2 keep pitch"}, {"group", ""}}));
    // Position 0 is "repeat", whose default is its fifth variant, the "1/16" row.
    EXPECT_EQ(modes[0]["defaultVariant"], 4);
    EXPECT_EQ(modes[8]["variants"][24]["group"], "Drive");
}

TEST(CatalogJson, LibraryListsMatchTheTables)
{
    const Json& doc = catalogDoc();
    ASSERT_EQ(doc["categories"].size(), 18u);
    EXPECT_EQ(doc["categories"][17], "Transitions");

    // The bank has as many entries as the document's slots count, 12. The last entry, "1bar|", has
    // nothing after the bar.
    ASSERT_EQ(doc["bank"].size(), 12u);
    EXPECT_EQ(doc["bank"][0], "1bar|0+16:half:tape");
    EXPECT_EQ(doc["bank"][11], "1bar|");
    EXPECT_EQ(doc["defaultChain"], "1x1,2x1");

    // Every row is listed, in table order, the bank first.
    const Json& patterns = doc["patterns"];
    // The first pattern repeats the first bank entry with a name and category. The twelfth, the
    // empty bank entry, has an empty category.
    ASSERT_EQ(patterns.size(), 193u);
    EXPECT_EQ(patterns[0],
              (Json{{"name", "Half time"}, {"text", "1bar|0+16:half:tape"}, {"category", "Half time"}}));
    EXPECT_EQ(patterns[11]["category"], "");
    // No text is empty, not even the empty bank entry's, since it still reads "1bar|".
    for (const auto& p : patterns)
        EXPECT_FALSE(p["text"].get<std::string>().empty()) << p["name"];

    // Curves and rhythms have name and text only; glides add a speeds description.
    ASSERT_EQ(doc["curves"].size(), 9u);
    EXPECT_EQ(keysOf(doc["curves"][0]), (std::vector<std::string>{"name", "text"}));
    ASSERT_EQ(doc["rhythms"].size(), 12u);
    EXPECT_EQ(doc["rhythms"][0], (Json{{"name", "Tresillo"}, {"text", "3 3 2"}}));
    ASSERT_EQ(doc["glides"].size(), 8u);
    EXPECT_EQ(keysOf(doc["glides"][0]), (std::vector<std::string>{"name", "text", "speeds"}));
}
