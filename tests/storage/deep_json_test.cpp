// Outside JSON nested past the limit reads as damaged, never as a stack overflow; JSON
// nested up to the limit still reads.
#include "temp_home.h"

#include "storage/JsonText.h"
#include "storage/UiSettings.h"
#include "storage/UpdateCache.h"
#include "storage/UpdateChecker.h"
#include "storage/UserLibrary.h"
#include "storage/VersionDocument.h"

#include <gtest/gtest.h>

namespace vantrel
{
namespace
{

using test::TempHome;

// Puts depth opening brackets before depth closing ones, so nested(3) is "[[[]]]", an array
// exactly three levels deep; nested(0) is the empty string.
std::string nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Inside a root object, so the deepest array lies one level further down.
constexpr int kJustUnder = JsonText::kMaxDepth - 1;
// Counting the root object, a value of kMaxDepth arrays nests one level past the limit.
constexpr int kOneOver = JsonText::kMaxDepth;
// Checks that text far past the limit is turned away the same way as text only one level over.
constexpr int kFarOver = 100000;

// Creates the parent folder before writing. The ASSERT inside this void helper returns from the
// helper only, not from the calling test.
void write(const juce::File& file, const std::string& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText(juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))));
}

// With no limit given, 64 levels pass and 65 do not. With a limit of 1, brackets inside a string
// do not count, while the outer array's own level does.
TEST(JsonText, NestingIsCountedOutsideStringsOnly)
{
    EXPECT_TRUE(JsonText::nestsWithin(nested(64)));
    EXPECT_FALSE(JsonText::nestsWithin(nested(65)));
    EXPECT_FALSE(JsonText::nestsWithin(std::string(kFarOver, '{')));
    EXPECT_TRUE(JsonText::nestsWithin(std::string("[\"") + std::string(500, '[') + "\"]", 1));
    EXPECT_TRUE(JsonText::nestsWithin(std::string("[\"\\\"") + std::string(500, '[') + "\"]", 1))
        << "an escaped quote does not end the string";
    // The string holds one escaped backslash, so the next quote closes it. The five brackets after
    // it are then counted: six levels against a limit of 1.
    EXPECT_FALSE(JsonText::nestsWithin(std::string("[\"\\\\\"") + std::string(5, '['), 1))
        << "an escaped backslash does";
    // After 100 unmatched closers, "[" still reaches only depth 1, which is within a limit of 1.
    EXPECT_TRUE(JsonText::nestsWithin(std::string(100, ']') + "[]", 1)) << "stray closers count for nothing";
}

TEST(DeepJson, EachPerUserFileNestedPastTheLimitReadsAsDamaged)
{
    TempHome home;
    const auto folder = home.vantrelFolder();

    // Each depth runs every file through one round: kJustUnder must read normally, and kOneOver
    // and kFarOver must both read as damaged.
    for (const int depth : {kJustUnder, kOneOver, kFarOver})
    {
        const bool readable = depth <= kJustUnder;
        const auto deep = nested(depth);
        SCOPED_TRACE(depth);

        const auto settingsFile = folder.getChildFile(UiSettings::kFileName);
        write(settingsFile, "{\"scale\": 1.25, \"deep\": " + deep + "}");
        UiSettings settings(settingsFile);
        // A damaged settings file falls back to the default scale 1.0 instead of the stored 1.25.
        EXPECT_FLOAT_EQ(settings.getScale(), readable ? 1.25f : 1.0f);

        const auto cacheFile = folder.getChildFile(UpdateCheck::kCacheFileName);
        write(cacheFile, "{\"remoteVersion\": \"1.0\", \"deep\": " + deep + "}");
        // A damaged cache loads with an empty remote version.
        EXPECT_EQ(UpdateCheck::loadCache(cacheFile).remoteVersion, readable ? "1.0" : "");

        const auto libraryFile = folder.getChildFile(UserLibrary::kFileName);
        const auto libraryText =
            "{\"version\": 1, \"patterns\": [{\"name\": \"Kept\", \"pattern\": \"1bar|0+8:half:tape\"}], "
            "\"deep\": " +
            deep + "}";
        write(libraryFile, libraryText);
        UserLibrary library(libraryFile);
        EXPECT_EQ(library.entries(UserLibrary::List::patterns).size(), readable ? 1u : 0u);

        // A save writes back what it read, deep value and all, or keeps the damaged file aside.
        folder.getChildFile("user_presets.damaged.json").deleteFile();
        // When the file was damaged, the save starts from an empty list, so the reread holds only
        // "New" (1), and the original text is kept aside byte for byte. When it was readable, the
        // reread holds "Kept" and "New" (2).
        ASSERT_TRUE(library.save(UserLibrary::List::patterns, "New", "1bar|"));
        EXPECT_EQ(UserLibrary(libraryFile).entries(UserLibrary::List::patterns).size(), readable ? 2u : 1u);
        const auto aside = folder.getChildFile("user_presets.damaged.json");
        EXPECT_EQ(aside.existsAsFile(), !readable);
        if (!readable)
        {
            EXPECT_EQ(aside.loadFileAsString().toStdString(), libraryText);
        }
        // setScale writes the settings file again, so even after a damaged load a fresh object
        // reads back 1.5.
        settings.setScale(1.5f);
        EXPECT_FLOAT_EQ(UiSettings(settingsFile).getScale(), 1.5f);
    }
}

// scanVersionDocument gives a value only for text within the limit. applyDocument then takes
// "2.0", or else keeps the previous cache's "0.1.5".
TEST(DeepJson, AVersionDocumentNestedPastTheLimitIsAFailedCheck)
{
    UpdateCheck::Cache previous;
    previous.remoteVersion = "0.1.5";
    for (const int depth : {kJustUnder, kOneOver, kFarOver})
    {
        const auto text = "{\"version\": \"2.0\", \"deep\": " + nested(depth) + "}";
        EXPECT_EQ(UpdateCheck::scanVersionDocument(text).has_value(), depth <= kJustUnder) << depth;
        EXPECT_EQ(UpdateCheck::applyDocument(previous, text, "0.1.1", 7).remoteVersion,
                  depth <= kJustUnder ? "2.0" : "0.1.5")
            << depth;
    }
}

} // namespace
} // namespace vantrel
