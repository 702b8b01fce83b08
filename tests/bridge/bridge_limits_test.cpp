// What reaches the bridge from outside (page messages, per-user files, the update
// check's links) is bounded: too deep is refused without fault, and a link that is not
// a plain https address is never handed on to be opened.
#include "bridge/bridge_fixture.h"
#include "storage/JsonText.h"
#include "storage/UiSettings.h"
#include "storage/UpdateChecker.h"
#include "storage/temp_home.h"

namespace vantrel::test
{
namespace
{

std::string nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

juce::String text(const std::string& s)
{
    return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
}

void write(const juce::File& file, const std::string& content)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText(text(content)));
}

TEST(BridgeLimits, PageMessagesNestedPastTheLimitAreRefusedWithoutFault)
{
    UiSettings::shared(); // loaded under the program's own home, before this test's
    TempHome home;
    BridgeRig rig(home.vantrelFolder().getChildFile("library.json"));

    EXPECT_TRUE(BridgeJson::parse(text(nested(JsonText::kMaxDepth))));
    EXPECT_FALSE(BridgeJson::parse(text(nested(JsonText::kMaxDepth + 1))));
    EXPECT_FALSE(BridgeJson::parse(text(nested(100000))));
    const auto deepPacked = "json:" + text(nested(100000));
    EXPECT_EQ(BridgeJson::unpack(deepPacked), juce::var(deepPacked)) << "too deep to unpack: left as it came";

    // The argument list is one level of the page's packed text.
    EXPECT_EQ(rig.bridge.call("ready", {"json:[" + text(nested(JsonText::kMaxDepth - 1)) + "]"}),
              "json:true");
    EXPECT_TRUE(rig.bridge.getReadyReport().isArray());
    EXPECT_EQ(rig.bridge.call("ready", {"json:[" + text(nested(100000)) + "]"}), "json:true");
    EXPECT_TRUE(rig.bridge.getReadyReport().isString()) << "taken as the one plain argument it is";
    EXPECT_TRUE(rig.call("hello").isObject());
}

TEST(BridgeLimits, DeepCacheFilesAndHostileLinksReachNeitherTheProcessorNorTheOpener)
{
    UiSettings::shared();
    TempHome home;
    const auto cacheFile = UpdateCheck::Settings().cacheFile();

    // A cache file nested this deep overflowed the stack in the processor's constructor.
    write(cacheFile, "{\"remoteVersion\": \"1.0\", \"x\": " + nested(100000) + "}");
    {
        BridgeRig rig(home.vantrelFolder().getChildFile("library.json"));
        EXPECT_EQ(rig.harness.processor->getUpdateChecker().getResult(), UpdateCheck::Cache());
        EXPECT_TRUE(rig.call("hello").isObject());
    }

    // Written by hand past the document's check.
    write(cacheFile, R"({"updateAvailable": true, "remoteVersion": "9.0", "newsId": "n", "newsText": "t",
        "downloadUrl": "https://x.example/\"$(touch f)\"", "newsUrl": "https://x.example/`id`",
        "newsEndsMs": 4102444800000})");
    BridgeRig rig(home.vantrelFolder().getChildFile("library.json"));
    rig.call("hello");
    rig.call("openNews");
    EXPECT_EQ(rig.services.opened.size(), 0);
    rig.call("download");
    EXPECT_EQ(rig.services.opened.joinIntoString("|"), UpdateCheck::Settings::downloadPage());
}

} // namespace
} // namespace vantrel::test
