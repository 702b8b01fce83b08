// Every per-user file stays JSON that any strict reader takes, whatever characters the
// user, a version document or another version put into its texts.
#include "temp_home.h"

#include "storage/UiSettings.h"
#include "storage/UpdateCache.h"
#include "storage/UpdateChecker.h"
#include "storage/UserLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace vantrel
{
namespace
{

using test::TempHome;

// Every C0 control character and DEL, each between two letters.
std::vector<juce::String> controlTexts()
{
    // Starting at 1 leaves out NUL. That gives 31 C0 texts plus one for DEL, 32 in all.
    std::vector<juce::String> texts;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        texts.push_back("a" + juce::String::charToString(c) + "b");
    texts.push_back("a" + juce::String::charToString(0x7f) + "b");
    return texts;
}

// The standard JSON grammar, which nlohmann follows, forbids unescaped control characters inside
// strings. A parse failure is recorded with the file's text and gives a null json.
nlohmann::json strictlyParsed(const juce::File& file)
{
    juce::MemoryBlock data;
    EXPECT_TRUE(file.loadFileAsData(data));
    const std::string text(static_cast<const char*>(data.getData()), data.getSize());
    try
    {
        return nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::exception& e)
    {
        ADD_FAILURE() << file.getFileName() << " is not JSON: " << e.what() << "\n" << text;
        return {};
    }
}

TEST(StrictJsonFiles, ControlCharactersInEveryTextLeaveEachFileStrictJson)
{
    TempHome home;
    const auto texts = controlTexts();

    // Both objects are created after home, so their files lie under the temporary home.
    UserLibrary library;
    UiSettings settings(UiSettings::defaultFile());
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const auto& text = texts[i];
        // Each round adds one pattern and one category, so each list ends with 32 entries, as the
        // size checks after the loop expect.
        ASSERT_TRUE(
            library.save(UserLibrary::List::patterns, text + juce::String(i), "1bar|0+8:half:tape", text));
        ASSERT_TRUE(library.save(UserLibrary::List::blockCategories, text + juce::String(i), "#ff8800"));
        ASSERT_TRUE(settings.setNotice("dismissed", text));

        UpdateCheck::Cache cache;
        // The same text goes into four fields. The equality check after reloading shows that none
        // was altered on the way.
        cache.remoteVersion = cache.notes = cache.newsId = cache.newsText = text;
        ASSERT_TRUE(UpdateCheck::saveCache(UpdateCheck::Settings().cacheFile(), cache));

        const auto expected = text.toStdString();
        const auto cacheJson = strictlyParsed(UpdateCheck::Settings().cacheFile());
        for (const char* key : {"remoteVersion", "notes", "newsId", "newsText"})
            EXPECT_EQ(cacheJson.value(key, std::string()), expected) << key << " " << i;
        EXPECT_EQ(UpdateCheck::loadCache(UpdateCheck::Settings().cacheFile()), cache) << i;

        const auto settingsJson = strictlyParsed(UiSettings::defaultFile());
        EXPECT_EQ(settingsJson["notices"].value("dismissed", std::string()), expected) << i;
    }

    // The library file is checked once, after all the saves.
    const auto libraryJson = strictlyParsed(UserLibrary::defaultFile());
    ASSERT_EQ(libraryJson["patterns"].size(), texts.size());
    ASSERT_EQ(libraryJson["blockCategories"].size(), texts.size());
    const UserLibrary reread;
    // Entries are matched by name, not by position, so the check does not depend on the order the
    // file keeps them in.
    for (const auto& entry : reread.entries(UserLibrary::List::patterns))
    {
        const auto found = std::find_if(libraryJson["patterns"].begin(), libraryJson["patterns"].end(),
                                        [&](const auto& e) { return e["name"] == entry.name.toStdString(); });
        ASSERT_NE(found, libraryJson["patterns"].end()) << entry.name;
        EXPECT_EQ((*found)["category"], entry.category.toStdString());
    }
    EXPECT_EQ(reread.entries(UserLibrary::List::patterns), library.entries(UserLibrary::List::patterns));
}

} // namespace
} // namespace vantrel
