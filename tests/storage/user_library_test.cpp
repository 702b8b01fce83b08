/*
 * Covers UserLibrary, which keeps named patterns, blocks, block categories, gates, curves and
 * rhythms in one JSON file in the vantrel folder. It also covers the LibraryValues checks and the
 * UserFiles write lock that saving relies on. Each test uses a fresh TempHome, so a default
 * UserLibrary works on user_presets.json there. Tests write that file by hand to set up damaged or
 * newer contents, then parse it with juce::JSON to check its layout. Saves re-read the file and
 * rewrite it under the lock, and the instance and process tests check that no entry is lost in
 * between.
 */
#include "processes_at_once.h"
#include "temp_home.h"

#include "storage/LibraryValues.h"
#include "storage/UserFiles.h"
#include "storage/UserLibrary.h"

#include <gtest/gtest.h>

namespace vantrel
{
namespace
{

using test::TempHome;
using L = UserLibrary::List;

// Decodes the bytes as UTF-8, so accented and Greek names reach the library as the intended
// characters.
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

// Returns the names in the order entries gives, which is the library's sorted order.
juce::StringArray names(const UserLibrary& lib, L list)
{
    juce::StringArray out;
    for (const auto& e : lib.entries(list))
        out.add(e.name);
    return out;
}

class UserLibraryTest : public ::testing::Test
{
protected:
    juce::File libraryFile() const { return home.vantrelFolder().getChildFile("user_presets.json"); }

    // The parent folder is created first because the temporary home starts without a vantrel
    // folder.
    void writeLibrary(const juce::String& text) const
    {
        libraryFile().getParentDirectory().createDirectory();
        ASSERT_TRUE(libraryFile().replaceWithText(text));
    }

    TempHome home;
};

TEST(LibraryValues, RhythmsAndColours)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // Valid rhythms have one to sixteen positive lengths of at most 32, separated by spaces or
    // tabs, in plain decimal form. "0.25" is accepted but "1.05" is refused. Commas, signs and
    // exponents are refused.
    const Case rhythms[] = {
        {"3 3 2", true},
        {"  4\t4 ", true},
        {"1.5 0.25", true},
        {"32", true},
        {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", true},
        {"0 4", false},
        {"33", false},
        {"1.05", false},
        {"", false},
        {"3,3,2", false},
        {"-1 2", false},
        {"1e1", false},
        {"1..5", false},
        {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", false}, // 17 lengths
        {".", false},
    };
    for (const auto& c : rhythms)
        EXPECT_EQ(LibraryValues::isRhythm(c.text), c.valid) << c.text;

    // A colour is "#" followed by exactly six hex digits, in either case.
    const Case colours[] = {{"#ff8a3d", true}, {"#FFD84D", true},  {"#12345", false},
                            {"red", false},    {"#12345g", false}, {"ff8a3d0", false}};
    for (const auto& c : colours)
        EXPECT_EQ(LibraryValues::isColour(c.text), c.valid) << c.text;
}

TEST_F(UserLibraryTest, NamesAreTrimmedCutAndUniqueIgnoringCase)
{
    UserLibrary lib;
    EXPECT_EQ(lib.getFile(), libraryFile());

    // Saving "drop" replaces "  Drop  " because names match ignoring case. The stored name takes
    // the later spelling, trimmed.
    EXPECT_TRUE(lib.save(L::patterns, "  Drop  ", "1bar|0+8:half:tape"));
    EXPECT_TRUE(lib.save(L::patterns, "drop", "1bar|8+8:reverse:half"));
    ASSERT_EQ(lib.entries(L::patterns).size(), 1u);
    EXPECT_EQ(lib.entries(L::patterns)[0].name, "drop");
    EXPECT_EQ(lib.entries(L::patterns)[0].value, "1bar|8+8:reverse:half");

    const auto fifty = juce::String("abcdefghij").repeatedString("abcdefghij", 5);
    EXPECT_TRUE(lib.save(L::patterns, fifty, "1bar|"));
    // A 50-character name is kept as its first 40 characters, and sorts first here.
    EXPECT_TRUE(lib.entries(L::patterns)[0].name == fifty.substring(0, 40));

    // A name that is blank after trimming is refused and leaves the list at two entries.
    EXPECT_FALSE(lib.save(L::patterns, "   ", "1bar|"));
    EXPECT_EQ(lib.entries(L::patterns).size(), 2u);

    // Natural order: numbers compare as numbers, case is ignored.
    for (const char* n : {"My pattern 10", "my pattern 2", "Beta"})
        lib.save(L::gates, n, "1bar|0+16:mute:silent");
    EXPECT_EQ(names(lib, L::gates).joinIntoString("|"), "Beta|my pattern 2|My pattern 10");
}

TEST_F(UserLibraryTest, SavedValuesAreCheckedAndStoredCanonically)
{
    UserLibrary lib;
    EXPECT_TRUE(lib.save(L::patterns, "Keep", "1bar|8+8:half:tape-k"));
    // Values are stored in canonical form: "tape-k" is written as "keep", and block segments are
    // reordered by their start.
    EXPECT_EQ(lib.entries(L::patterns)[0].value, "1bar|8+8:half:keep");
    EXPECT_TRUE(lib.save(L::blocks, "Stutter", "4|2+2:mute:silent,0+2:repeat:1/16", "repeat"));
    EXPECT_EQ(lib.entries(L::blocks)[0].value, "4|0+2:repeat:1/16,2+2:mute:silent");

    const struct
    {
        L list;
        const char* value;
    } refused[] = {
        {L::patterns, "1bar|0+8:half:tape,"}, {L::gates, "garbage"},      {L::blocks, "1bar|"},
        {L::blockCategories, "red"},          {L::curves, "0~0/0~1/0~2"}, {L::rhythms, "33"},
    };
    // Every refused save must leave the file byte for byte as it was.
    const auto before = libraryFile().loadFileAsString();
    for (const auto& r : refused)
        EXPECT_FALSE(lib.save(r.list, "X", r.value)) << r.value;
    EXPECT_EQ(libraryFile().loadFileAsString(), before) << "a refused value writes nothing";

    EXPECT_TRUE(lib.save(L::curves, "Swing", "0~0/96~96/96~0/192~96@96#repeat"));
    EXPECT_TRUE(lib.save(L::rhythms, "3 3 2", " 3 3 2 "));
    EXPECT_EQ(lib.entries(L::rhythms)[0].value, "3 3 2");
    EXPECT_TRUE(lib.save(L::blockCategories, "Mine", "#ff8a3d", "ignored"));
    // Block categories take no category, so the fourth argument is dropped.
    EXPECT_TRUE(lib.entries(L::blockCategories)[0].category.isEmpty());
}

TEST_F(UserLibraryTest, FileLayoutKeyOrderAndOptionalCategory)
{
    // The starting file already has a key this version does not know. The check below shows it
    // kept, after the known lists.
    writeLibrary(R"({"version": 1, "futureList": [{"name": "x"}]})");
    UserLibrary lib;
    lib.save(L::patterns, "Mine", "1bar|0+8:half:tape", "");
    lib.save(L::patterns, "Listed", "1bar|0+8:reverse:half", "My patterns");
    lib.save(L::patterns, "Builds", "1bar|0+4:repeat:1/16", "  Builds  ");
    lib.save(L::curves, "C", "0~0/192~96");

    auto root = juce::JSON::parse(libraryFile());
    juce::StringArray keys;
    for (const auto& p : root.getDynamicObject()->getProperties())
        keys.add(p.name.toString());
    // Known lists are written in a fixed order, followed by keys the library does not know.
    EXPECT_EQ(keys.joinIntoString(","),
              "version,patterns,blocks,blockCategories,gates,curves,rhythms,futureList");
    EXPECT_EQ(static_cast<int>(root["version"]), 1);

    const auto& patterns = *root["patterns"].getArray();
    ASSERT_EQ(patterns.size(), 3);
    // Entries are stored sorted by name. The category is trimmed, and "My patterns", being the
    // category used when none is set, is left out of the file just like an empty one.
    EXPECT_EQ(patterns[0]["name"].toString(), "Builds");
    EXPECT_EQ(patterns[0]["category"].toString(), "Builds");
    EXPECT_FALSE(patterns[1].hasProperty("category")) << "\"My patterns\" is left out of the file";
    EXPECT_FALSE(patterns[2].hasProperty("category"));
    EXPECT_EQ(patterns[2]["pattern"].toString(), "1bar|0+8:half:tape");
    EXPECT_EQ((*root["curves"].getArray())[0]["curve"].toString(), "0~0/192~96");

    // A saved equal pattern offers its own category, with "My patterns" when it has none.
    // Otherwise the given fallback is offered, and an empty fallback gives "My patterns".
    EXPECT_EQ(lib.offeredPatternCategory("1bar|0+8:half:tape", "Drums"), "My patterns");
    EXPECT_EQ(lib.offeredPatternCategory("1bar|0+4:repeat:1/16", ""), "Builds");
    EXPECT_EQ(lib.offeredPatternCategory("1bar|8+8:repeat:1/16", "Drums"), "Drums");
    EXPECT_EQ(lib.offeredPatternCategory("1bar|8+8:repeat:1/16", ""), "My patterns");

    const auto bridge = lib.toBridgeObject();
    // The bridge object renames the value key to "text" and uses "blockcats" for block categories.
    // listForBridgeKey maps such keys back and gives nullopt for unknown ones.
    EXPECT_EQ(juce::JSON::toString(bridge["patterns"][0], true),
              R"({"name": "Builds", "text": "1bar|0+4:repeat:1/16", "category": "Builds"})");
    EXPECT_TRUE(bridge["blockcats"].isArray());
    EXPECT_EQ(UserLibrary::listForBridgeKey("blockcats"), std::optional(L::blockCategories));
    EXPECT_EQ(UserLibrary::listForBridgeKey("colours"), std::nullopt);
}

TEST_F(UserLibraryTest, LoadSkipsDamagedEntriesOneByOne)
{
    // Each pattern entry fails on its own. The cases are an invalid value, a name already taken
    // ignoring case (the later "good"), a blank or missing name, a non-string value, and a
    // non-object. "blocks" is not an array, so that list reads empty while the other lists still
    // load.
    writeLibrary(R"({
      "version": 1,
      "patterns": [
        {"name": "Good", "pattern": "1bar|0+8:half:tape", "category": "   Long category name that runs past forty characters  "},
        {"name": "Bad", "pattern": "1bar|0+8:half:tape,"},
        {"name": "good", "pattern": "1bar|"},
        {"name": "  ", "pattern": "1bar|"},
        {"pattern": "1bar|"},
        {"name": "Number", "pattern": 5},
        "not an object",
        {"name": "Future", "pattern": "1bar|8+8:repeat:newvariant"}
      ],
      "blocks": {"not": "an array"},
      "blockCategories": [{"name": "A", "colour": "#12345"}, {"name": "B", "colour": "red"},
                          {"name": "C", "colour": "#9be36b"}],
      "gates": [{"name": "G", "gate": "1bar|0+16:mute:silent"}],
      "curves": [{"name": "K", "curve": "0~0/96~96/96~0/192~96@96#repeat"}, {"name": "Z", "curve": "x"}],
      "rhythms": [{"name": "3 3 2", "rhythm": "3 3 2"}, {"name": "0 4", "rhythm": "0 4"},
                  {"name": "33", "rhythm": "33"}, {"name": "1.05", "rhythm": "1.05"}]
    })");
    UserLibrary lib;
    EXPECT_EQ(names(lib, L::patterns).joinIntoString("|"), "Future|Good");
    // A mode this version does not know is not validated on load; the value is kept exactly as
    // written.
    EXPECT_EQ(lib.entries(L::patterns)[0].value, "1bar|8+8:repeat:newvariant") << "kept as written";
    // A category read from the file is trimmed and cut to 40 characters, like a name.
    EXPECT_EQ(lib.entries(L::patterns)[1].category, "Long category name that runs past forty");
    EXPECT_TRUE(lib.entries(L::blocks).empty());
    EXPECT_EQ(names(lib, L::blockCategories).joinIntoString("|"), "C");
    EXPECT_EQ(names(lib, L::gates).joinIntoString("|"), "G");
    EXPECT_EQ(names(lib, L::curves).joinIntoString("|"), "K");
    EXPECT_EQ(names(lib, L::rhythms).joinIntoString("|"), "3 3 2");
}

TEST_F(UserLibraryTest, OfferedNamesFollowTheSavedPatterns)
{
    UserLibrary lib;
    // The offered name is "My pattern N", with N one past the number of saved patterns.
    EXPECT_EQ(lib.offeredPatternName("1bar|"), "My pattern 1");
    lib.save(L::patterns, "A", "1bar|0+8:half:tape");
    lib.save(L::patterns, "B", "1bar|0+8:half:keep");
    lib.save(L::patterns, "C", "1bar|0+8:reverse:half;1bar|0+4:repeat:1/16");
    EXPECT_EQ(lib.offeredPatternName("1bar|8+8:repeat:1/16"), "My pattern 4");
    // "tape-k" canonicalises to "keep", so the value equals B's pattern and B's name is offered.
    EXPECT_EQ(lib.offeredPatternName("1bar|0+8:half:tape-k"), "B") << "an equal pattern offers its name";
    EXPECT_EQ(lib.findPatternName("1bar|0+8:reverse:half;1bar|0+4:repeat:1/16"),
              std::optional<juce::String>("C"));
    EXPECT_EQ(lib.findPatternName("1bar|0+8:reverse:half"), std::nullopt) << "layers count for equality";
    EXPECT_EQ(lib.findPatternName("not a pattern"), std::nullopt);

    lib.save(L::patterns, "My pattern 5", "1bar|0+1:stop:normal");
    // With four patterns the offer would be "My pattern 5", but that name is taken, so the count
    // moves on to 6.
    EXPECT_EQ(lib.offeredPatternName("1bar|8+8:repeat:1/16"), "My pattern 6")
        << "a taken name is not offered";
}

TEST_F(UserLibraryTest, WhatThisVersionCannotReadIsWrittenBackUnchanged)
{
    // As a later version might write it: a newer file version, a mode this version
    // does not know, five layers, keys of its own, a list in another form.
    const juce::String original = R"({
      "version": 3,
      "patterns": [
        {"name": "Warp", "pattern": "1bar|0+8:warp:fast", "category": "Future"},
        {"name": "Good", "pattern": "1bar|0+8:half:tape", "tags": ["dark", "slow"], "rating": 4},
        {"name": "Five", "pattern": "1bar|;1bar|;1bar|;1bar|;1bar|"},
        {"name": "GOOD", "pattern": "1bar|"},
        {"name": "", "pattern": "1bar|"},
        "a note",
        {"name": "Other", "pattern": "1bar|0+4:reverse:half", "category": "Mine", "colour": 12}
      ],
      "blocks": {"byName": {"Stutter": "4|0+2:repeat:1/16"}},
      "gates": [{"name": "G", "gate": "1bar|0+16:mute:silent", "created": 1700000000}],
      "curves": [{"name": "Bad", "curve": "x"}],
      "rhythms": [{"name": "1.05", "rhythm": "1.05"}, {"name": "3 3 2", "rhythm": "3 3 2"}],
      "futureList": [1, 2]
    })";
    writeLibrary(original);
    const auto before = juce::JSON::parse(original);
    auto json = [](const juce::var& v) { return juce::JSON::toString(v, true, 15); };

    UserLibrary lib;
    // Warp's unknown mode, five layers, a duplicate name, an empty name and a plain string are all
    // unreadable here. Only Good and Other are listed.
    EXPECT_EQ(names(lib, L::patterns).joinIntoString("|"), "Good|Other") << "only what this version reads";
    EXPECT_TRUE(lib.entries(L::blocks).empty());
    EXPECT_TRUE(lib.save(L::rhythms, "4 4", "4 4"));
    EXPECT_TRUE(lib.save(L::patterns, "good", "1bar|8+8:reverse:half"));

    const auto after = juce::JSON::parse(libraryFile());
    EXPECT_EQ(json(after["version"]), "3");
    // Lists that were not saved to are written back unchanged, including blocks in its object form
    // and the curve that failed to load.
    EXPECT_EQ(json(after["blocks"]), json(before["blocks"]));
    EXPECT_EQ(json(after["futureList"]), json(before["futureList"]));
    EXPECT_EQ(json(after["curves"]), json(before["curves"]));

    // Entries read keep their other keys (also when saved over); rejected elements follow, as written.
    const auto& patterns = *after["patterns"].getArray();
    // Two readable entries are followed by the five rejected ones in their original order: Warp,
    // Five, GOOD, the empty name, and "a note". That order explains the index mapping in the loop
    // below.
    ASSERT_EQ(patterns.size(), 7);
    EXPECT_EQ(
        json(patterns[0]),
        R"({"name": "good", "pattern": "1bar|8+8:reverse:half", "tags": ["dark", "slow"], "rating": 4})");
    EXPECT_EQ(json(patterns[1]), json(before["patterns"][6]));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(json(patterns[2 + i]), json(before["patterns"][i == 0 ? 0 : i + 1])) << i;
    EXPECT_EQ(json(after["gates"]), json(before["gates"]));
    // The rhythms list is written as the readable entries in sorted order, with the rejected
    // "1.05" last.
    EXPECT_EQ(
        json(after["rhythms"]),
        R"([{"name": "3 3 2", "rhythm": "3 3 2"}, {"name": "4 4", "rhythm": "4 4"}, {"name": "1.05", "rhythm": "1.05"}])");
    EXPECT_FALSE(home.vantrelFolder().getChildFile("user_presets.damaged.json").exists())
        << "nothing was replaced";

    // Saving into the list held in another form turns it into an array; the file as it
    // was is kept aside first.
    const auto beforeBlocks = libraryFile().loadFileAsString();
    // Saving a block replaces the object-form list with an array. Before that, a copy of the whole
    // file as it stood is kept in user_presets.damaged.json.
    EXPECT_TRUE(lib.save(L::blocks, "Stutter", "4|0+2:repeat:1/16", "repeat"));
    EXPECT_EQ(home.vantrelFolder().getChildFile("user_presets.damaged.json").loadFileAsString(),
              beforeBlocks);
    EXPECT_EQ(names(UserLibrary(), L::blocks).joinIntoString("|"), "Stutter");
}

TEST_F(UserLibraryTest, AFileOfThisVersionOrWithoutVersionIsWrittenAsVersionOne)
{
    for (const char* version : {"1", "0", "\"2\"", "null"})
    {
        // A version of 1, 0, the string "2" or null is written back as 1. Only a higher numeric
        // version, as in the test above, is kept.
        writeLibrary(juce::String(R"({"version": )") + version + "}");
        UserLibrary lib;
        ASSERT_TRUE(lib.save(L::rhythms, "3 3 2", "3 3 2"));
        EXPECT_EQ(juce::JSON::toString(juce::JSON::parse(libraryFile())["version"]), "1") << version;
    }
}

TEST_F(UserLibraryTest, NamesDifferingOnlyInCaseAreOneNameInAnyScript)
{
    UserLibrary lib;
    EXPECT_TRUE(lib.save(L::patterns, utf8("Café"), "1bar|0+8:half:tape"));
    // Names are compared with single-character case folding in any script, so "CAFÉ" and "ΣΟΦΊΑ"
    // replace their lowercase forms.
    EXPECT_TRUE(lib.save(L::patterns, utf8("CAFÉ"), "1bar|8+8:reverse:half"));
    EXPECT_TRUE(lib.save(L::patterns, utf8("σοφία"), "1bar|"));
    EXPECT_TRUE(lib.save(L::patterns, utf8("ΣΟΦΊΑ"), "1bar|0+4:repeat:1/16"));
    EXPECT_TRUE(lib.save(L::patterns, utf8("Straße"), "1bar|"));
    EXPECT_TRUE(lib.save(L::patterns, "STRASSE", "1bar|")) << "length-changing foldings are not applied";
    auto sortedNames = [&]
    {
        auto n = names(lib, L::patterns);
        n.sort(false);
        return n.joinIntoString("|");
    };
    EXPECT_EQ(sortedNames(), utf8("CAFÉ|STRASSE|Straße|ΣΟΦΊΑ"));
    const auto& saved = lib.entries(L::patterns);
    const auto cafe =
        std::find_if(saved.begin(), saved.end(), [](const auto& e) { return e.name == utf8("CAFÉ"); });
    ASSERT_NE(cafe, saved.end());
    // Saving over a name replaces the entry, taking the new spelling and the new value.
    EXPECT_EQ(cafe->value, "1bar|8+8:reverse:half") << "saved over in place";
    // remove also matches names ignoring case.
    EXPECT_TRUE(lib.remove(L::patterns, utf8("café")));
    EXPECT_TRUE(lib.remove(L::patterns, utf8("Σοφία")));
    EXPECT_EQ(sortedNames(), utf8("STRASSE|Straße"));

    writeLibrary(utf8(
        R"({"patterns": [{"name": "Émile", "pattern": "1bar|"}, {"name": "ÉMILE", "pattern": "1bar|"}]})"));
    // When the file itself holds two names differing only in case, the first one is kept on load.
    EXPECT_EQ(names(UserLibrary(), L::patterns).joinIntoString("|"), utf8("Émile"));
}

// Two processes saving at the same moment, many times: each save re-reads the file
// before writing it, which alone does not close the window between the read and the
// rename, so without the write lock one of the two entries is often lost.
TEST_F(UserLibraryTest, TwoProcessesSavingAtTheSameMomentLoseNothing)
{
    // runAtOnce starts the given number of processes, waits for all of them to reach waitForStart,
    // and collects each one's return value. Each process makes three saves with its own fresh
    // UserLibrary.
    constexpr int kTrials = 25;
    constexpr int kSavesEach = 3;
    int lost = 0;
    for (int trial = 0; trial < kTrials; ++trial)
    {
        libraryFile().deleteFile();
        const auto failures =
            test::runAtOnce(2,
                            [&](int c, const auto& waitForStart)
                            {
                                waitForStart();
                                int failed = 0;
                                for (int i = 0; i < kSavesEach; ++i)
                                {
                                    UserLibrary lib(libraryFile());
                                    failed += lib.save(L::patterns, juce::String::formatted("P%d-%d", c, i),
                                                       "1bar|0+8:half:tape")
                                                  ? 0
                                                  : 1;
                                }
                                return failed;
                            });
        EXPECT_EQ(failures, (std::vector<int>{0, 0})) << "a save reported failure";
        // Counts the entries missing from the six saved across both processes.
        lost += 2 * kSavesEach - static_cast<int>(UserLibrary(libraryFile()).entries(L::patterns).size());
    }
    EXPECT_EQ(lost, 0) << "entries lost over " << kTrials << " trials";
}

TEST_F(UserLibraryTest, AWriterWaitsForTheLockAndGivesUpWithoutWriting)
{
    const auto target = libraryFile();
    {
        // The second lock targets the same file as the first, so it waits its 100 ms timeout, then
        // gives up with mayWrite false.
        const UserFiles::ScopedWriteLock first(target);
        ASSERT_TRUE(first.mayWrite());
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const UserFiles::ScopedWriteLock second(target, 100); // another instance, in this process
        EXPECT_FALSE(second.mayWrite());
        EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - started, 90.0);
    }
    // Once the first lock is released, a timeout of 0 is enough to take it.
    const UserFiles::ScopedWriteLock afterwards(target, 0);
    EXPECT_TRUE(afterwards.mayWrite());
}

TEST_F(UserLibraryTest, TwoInstancesSavingInTurnLoseNothing)
{
    // Each save and remove re-reads the file, so each instance sees the other's entries.
    UserLibrary first;
    UserLibrary second;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(first.save(L::patterns, "First " + juce::String(i), "1bar|0+8:half:tape"));
        EXPECT_TRUE(second.save(L::patterns, "Second " + juce::String(i), "1bar|0+8:reverse:half"));
    }
    // "FIRST 0" matches "First 0" ignoring case. The later remove through the other instance finds
    // nothing and returns false.
    EXPECT_TRUE(second.remove(L::patterns, "FIRST 0"));
    EXPECT_FALSE(first.remove(L::patterns, "First 0")) << "already gone";
    EXPECT_TRUE(first.save(L::rhythms, "3 3 2", "3 3 2"));

    UserLibrary third;
    EXPECT_EQ(names(third, L::patterns).joinIntoString("|"),
              "First 1|First 2|First 3|Second 0|Second 1|Second 2|Second 3");
    EXPECT_EQ(third.entries(L::rhythms).size(), 1u);
}

TEST_F(UserLibraryTest, AFailedWriteLeavesTheFileAndReportsFalse)
{
    UserLibrary lib;
    ASSERT_TRUE(lib.save(L::patterns, "Kept", "1bar|0+8:half:tape"));
    const auto before = libraryFile().loadFileAsString();
    {
        // While this object lives, writes into the vantrel folder fail, so both save and remove
        // report false.
        test::ScopedWriteFailure failure(home.vantrelFolder());
        EXPECT_FALSE(lib.save(L::patterns, "Lost", "1bar|0+8:reverse:half"));
        EXPECT_FALSE(lib.remove(L::patterns, "Kept"));
    }
    EXPECT_EQ(libraryFile().loadFileAsString(), before);
    // After a failed write the in-memory lists are reloaded from the file, so "Lost" is not shown.
    EXPECT_EQ(names(lib, L::patterns).joinIntoString("|"), "Kept") << "the lists show what the file holds";
    juce::StringArray left; // no temporary file stays behind: the library and its lock file only
    for (const auto& f : home.vantrelFolder().findChildFiles(juce::File::findFiles, false, "*"))
        left.add(f.getFileName());
    left.sort(false);
    // Only the library and its lock file remain; the lock file stays after the write.
    EXPECT_EQ(left.joinIntoString("|"), ".user_presets.json.lock|user_presets.json");
}

TEST_F(UserLibraryTest, AFileThatIsNotJsonReadsEmptyAndIsKeptAsideBeforeAnyRewrite)
{
    // The array and object are never closed, so the text does not parse as JSON.
    const juce::String damaged =
        "{\"version\": 1, \"patterns\": [{\"name\": \"Old\", \"pattern\": \"1bar|\"}";
    writeLibrary(damaged);
    UserLibrary lib;
    for (auto list : UserLibrary::kLists)
        EXPECT_TRUE(lib.entries(list).empty());

    EXPECT_TRUE(lib.save(L::patterns, "New", "1bar|"));
    // The first save after reading an unparsable file keeps its text aside in
    // user_presets.damaged.json before replacing it.
    EXPECT_EQ(home.vantrelFolder().getChildFile("user_presets.damaged.json").loadFileAsString(), damaged);
    EXPECT_EQ(names(UserLibrary(), L::patterns).joinIntoString("|"), "New");

    // A missing or empty file needs no copy.
    EXPECT_TRUE(libraryFile().replaceWithText(""));
    EXPECT_TRUE(lib.save(L::patterns, "Next", "1bar|"));
    // An empty file makes no new copy, so only the library and the earlier damaged copy remain
    // among the .json files.
    EXPECT_EQ(home.vantrelFolder().getNumberOfChildFiles(juce::File::findFiles, "*.json"), 2);
}

} // namespace
} // namespace vantrel
