// The plug-in's packing against the table the page's own pack is tested on
// (tests/web/bridge_pack.test.mjs), so the two sides write every value alike.
#include "editor/web/BridgeJson.h"

#include <gtest/gtest.h>

namespace vantrel
{
namespace
{

juce::var table()
{
    const auto file = juce::File(VANTREL_SOURCE_DIR).getChildFile("tests/web/pack_cases.json");
    auto parsed = BridgeJson::parse(file.loadFileAsString());
    return parsed ? *parsed : juce::var();
}

TEST(BridgePack, WritesEveryValueAsThePageDoesAndReadsItBack)
{
    const auto cases = table();
    ASSERT_TRUE(cases.isArray());
    ASSERT_GT(cases.size(), 10);
    for (const auto& row : *cases.getArray())
    {
        const auto packed = row["packed"].toString();
        EXPECT_EQ(BridgeJson::pack(row["value"]), packed);
        // Reading it back and packing again changes nothing.
        EXPECT_EQ(BridgeJson::pack(BridgeJson::unpack(packed)), packed);
    }
}

TEST(BridgePack, UnpackPassesOtherValuesThrough)
{
    for (const juce::var& v : {juce::var("plain"), juce::var("json:{broken"), juce::var(3), juce::var()})
        EXPECT_TRUE(BridgeJson::unpack(v).equalsWithSameType(v)) << v.toString();
    EXPECT_EQ(BridgeJson::unpack("json:\"\\ud83e\\udd41\"").toString(),
              juce::String::fromUTF8("\xf0\x9f\xa5\x81"));
}

TEST(BridgePack, UnpacksArgumentsOnlyFromOneJsonString)
{
    // Numbers on the way in are kept exactly: the page's change numbers grow past 2^31.
    EXPECT_EQ(static_cast<double>(BridgeJson::unpack("json:[5000000000.5]")[0]), 5000000000.5);
    EXPECT_EQ(BridgeJson::write(juce::var(juce::String::fromUTF8("\xc3\xa9")), false),
              juce::String::fromUTF8("\"\xc3\xa9\""));
}

} // namespace
} // namespace vantrel
