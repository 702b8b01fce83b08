// The bridge's rules at their edges, one case per row, each on a fresh processor
// and bridge.
#include "bridge/bridge_fixture.h"
#include "storage/UiSettings.h"
#include "storage/temp_home.h"
#include "ui/model/Catalog.h"
#include "ui/model/PatternText.h"

#include <functional>

namespace vantrel::test
{
namespace
{

// One home for the whole program: the UI settings are loaded once per process.
class HomeEnvironment : public ::testing::Environment
{
public:
    // Made once before any test and kept until all have run, since the UI settings stay on the
    // first home they load from.
    void SetUp() override { home = std::make_unique<TempHome>(); }
    void TearDown() override { home.reset(); }
    // Static, so the free functions below reach it without the environment object.
    static inline std::unique_ptr<TempHome> home;
};
// Google Test takes ownership of the environment; the variable only makes the registration run at
// start-up.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new HomeEnvironment);

juce::File freshLibraryFile()
{
    // Each call names a file that does not exist at that moment, so a rig starts with an empty
    // library unless a test shares one file between rigs on purpose.
    return HomeEnvironment::home->vantrelFolder().getNonexistentChildFile("library", ".json", false);
}

juce::String slotText(BridgeRig& rig, int slot)
{
    // Slots are compared as serialised text, so a refused call must leave the text unchanged.
    return juce::String(serialisePattern(rig.harness.processor->slotPattern(slot)));
}

// One row of the table: its name becomes the test's name and run gets a fresh rig.
struct EdgeCase
{
    const char* name;
    std::function<void(BridgeRig&)> run;
};

const EdgeCase kCases[] = {
    {"NothingIsPushedBeforeHello",
     [](BridgeRig& rig)
     {
         // Page calls, a processor change, rendered blocks and 60 ticks before hello must push no
         // event at all.
         rig.call("setSlot", {2, 1});
         rig.call("showLayer", {1});
         rig.harness.processor->setSlotPattern(4, Pattern{});
         rig.deliver();
         rig.render(4, true);
         rig.tick(60);
         EXPECT_TRUE(rig.services.events.empty());

         rig.call("hello");
         rig.tick(3);
         // Three ticks after hello bring exactly one state push.
         EXPECT_EQ(rig.services.named("state").size(), 1u) << "the first push after hello goes out unchanged";
     }},
    {"BadSlotOrTextAnswersFalseButPushesTheNewSeq",
     [](BridgeRig& rig)
     {
         rig.call("hello");
         const auto before = slotText(rig, 0);
         // Slot 12, text that does not parse and a null slot are each refused with false.
         EXPECT_EQ(rig.call("setPattern", {12, "1bar|0+8:half:tape", 7}), juce::var(false));
         EXPECT_EQ(rig.call("setPattern", {0, "not a pattern", 8}), juce::var(false));
         EXPECT_EQ(rig.call("setPattern", {juce::var(), "1bar|0+8:half:tape", 9}), juce::var(false));
         EXPECT_EQ(slotText(rig, 0), before);
         const auto states = rig.services.named("state");
         // Each refused call still pushes one state, so the page learns its seq: three states, the
         // last with seq 9.
         ASSERT_EQ(states.size(), 3u);
         EXPECT_EQ(static_cast<double>(states.back()["seq"]), 9.0);
         EXPECT_EQ(rig.call("setPattern", {0, "1bar|0+8:half:tape", 10}), juce::var(true));
         EXPECT_EQ(slotText(rig, 0), "1bar|0+8:half:tape");
     }},
    {"HelloSendsTheParameterTreeAsTheCatalogStatesIt",
     [](BridgeRig& rig)
     {
         // The page in a plain browser reads the catalog's table; in the plug-in, the tree.
         const auto params = rig.call("hello")["params"];
         const auto catalog = BridgeJson::parse(juce::String(catalog::catalogJson()));
         ASSERT_TRUE(catalog.has_value());
         // The parameter list from hello is compared as written JSON with the catalog's list.
         EXPECT_EQ(BridgeJson::write(params, false), BridgeJson::write((*catalog)["params"], false));
         ASSERT_EQ(params.size(), 14);
         EXPECT_EQ(params[2]["page"], juce::var("smooth"));
         EXPECT_NEAR(static_cast<double>(params[2]["skew"]), 0.4035436, 1e-6);
         EXPECT_EQ(params[1]["interval"], juce::var(0.1));
         EXPECT_EQ(params[9]["choices"][0], juce::var("Full"));

         rig.call("setParam", {"smooth", 4.3, 1});
         // The value comes back as 4.3, not as the float nearest to it.
         EXPECT_EQ(rig.services.named("state").back()["smooth"], juce::var(4.3))
             << "one decimal, no float fuzz";
     }},
    {"SeqNeverGoesBack",
     [](BridgeRig& rig)
     {
         rig.call("hello");
         rig.call("setParam", {"mix", 0.4, 5});
         // The lower seq 4 leaves the pushed seq at 5, yet the value 0.6 is still applied.
         rig.call("setParam", {"mix", 0.6, 4});
         EXPECT_EQ(static_cast<double>(rig.services.named("state").back()["seq"]), 5.0);
         EXPECT_FLOAT_EQ(rig.parameter("mix"), 0.6f);
     }},
    {"SetParamMapsAndRoundsThePageIds",
     [](BridgeRig& rig)
     {
         rig.call("hello");
         // Page ids differ from parameter ids: midi, sync and held are set as midiSelect,
         // triggerSync and keyHeld, and numbers are rounded, so 2.6 becomes 3 and 0.7 becomes 1.
         rig.call("setParam", {"midi", 0.0, 1});
         EXPECT_EQ(rig.parameter("midiSelect"), 0.0f);
         rig.call("setParam", {"midi", true, 2});
         EXPECT_EQ(rig.parameter("midiSelect"), 1.0f);
         rig.call("setParam", {"sync", 2.6, 3});
         EXPECT_EQ(rig.parameter("triggerSync"), 3.0f);
         rig.call("setParam", {"held", 0.7, 4});
         EXPECT_EQ(rig.parameter("keyHeld"), 1.0f);
         rig.call("setParam", {"bandSplit", 420.0, 5});
         EXPECT_NEAR(rig.parameter("bandSplit"), 420.0f, 0.5f);

         const auto statesBefore = rig.services.named("state").size();
         const auto changesBefore = rig.gestures.changes;
         // volume is accepted and pushes a state, yet the whole change map stays equal, so no host
         // parameter moved.
         EXPECT_EQ(rig.call("setParam", {"volume", 0.2, 6}), juce::var(true));
         EXPECT_EQ(rig.gestures.changes, changesBefore);
         EXPECT_EQ(rig.services.named("state").size(), statesBefore + 1);
         const auto state = rig.services.named("state").back();
         // The state reports the page ids with the rounded values.
         EXPECT_EQ(state["sync"], juce::var(3));
         EXPECT_EQ(state["midi"], juce::var(true));
         EXPECT_EQ(state["bandSplit"], juce::var(420.0));
     }},
    {"OneHostGestureAroundADragAndNoneForBand",
     [](BridgeRig& rig)
     {
         rig.call("hello");
         const int mix = rig.parameterIndex("mix");
         rig.call("gesture", {"mix", true});
         rig.call("gesture", {"mix", true}); // a second start does nothing
         for (double v : {0.2, 0.3, 0.4})
             rig.call("setParam", {"mix", v, 1});
         rig.call("gesture", {"mix", false});
         rig.call("gesture", {"mix", false}); // an unmatched end does nothing
         // Despite the repeated start and end, the host sees one begin, one end and three changes.
         EXPECT_EQ(rig.gestures.begins[mix], 1);
         EXPECT_EQ(rig.gestures.ends[mix], 1);
         EXPECT_EQ(rig.gestures.changes[mix], 3);

         const int band = rig.parameterIndex("band");
         // A gesture call for band starts no host gesture; its setParam below brings a begin and
         // end of its own.
         rig.call("gesture", {"band", true});
         EXPECT_EQ(rig.gestures.begins[band], 0);
         rig.call("setParam", {"band", 1, 2}); // wrapped in a gesture of its own
         EXPECT_EQ(rig.gestures.begins[band], 1);
         EXPECT_EQ(rig.gestures.ends[band], 1);

         const int smooth = rig.parameterIndex("smooth");
         {
             // A second bridge on the same processor, destroyed at the end of this scope; its call
             // takes the packed list by hand, since the rig's call only reaches the rig's own
             // bridge.
             WebBridge closing(*rig.harness.processor, rig.services, freshLibraryFile());
             juce::Array<juce::var> args;
             args.add("smooth", true);
             closing.call("gesture", {BridgeJson::pack(args)});
         }
         EXPECT_EQ(rig.gestures.ends[smooth], 1) << "closing the editor ends an open gesture";
     }},
    {"ShowLayerClampsAndAlwaysPushesPeaks",
     [](BridgeRig& rig)
     {
         rig.call("hello");
         rig.call("showLayer", {7});
         // 7 is clamped to 3, -2 and a missing argument to 0.
         EXPECT_EQ(rig.bridge.getShownLayer(), 3);
         rig.call("showLayer", {-2});
         EXPECT_EQ(rig.bridge.getShownLayer(), 0);
         rig.call("showLayer", {});
         EXPECT_EQ(rig.bridge.getShownLayer(), 0);
         const auto peaks = rig.services.named("peaks");
         ASSERT_EQ(peaks.size(), 3u) << "pushed even when the peaks did not change";
         // Each peaks event holds kTicks entries.
         EXPECT_EQ(peaks[0].size(), kTicks);
     }},
    {"PasteNeedsThePrefix",
     [](BridgeRig& rig)
     {
         rig.services.clipboard = "  \n Vantrel pattern: 1bar|0+8:half:tape  \t";
         // Whitespace around the prefixed text is trimmed, and the answer is the pattern after the
         // prefix.
         EXPECT_EQ(rig.call("paste"), juce::var("1bar|0+8:half:tape"));
         rig.services.clipboard = "1bar|0+8:half:tape";
         // Text without the prefix, or with the prefix but no valid pattern, pastes as an empty
         // string.
         EXPECT_EQ(rig.call("paste"), juce::var(""));
         rig.services.clipboard = "Vantrel pattern: nonsense";
         EXPECT_EQ(rig.call("paste"), juce::var(""));
         rig.call("copy", {"1bar|0+8:half:tape"});
         // copy writes the prefix that paste looks for.
         EXPECT_EQ(rig.services.clipboard, "Vantrel pattern: 1bar|0+8:half:tape");
     }},
    {"LibraryRemoveOfAnUnknownKind",
     [](BridgeRig& rig)
     {
         rig.call("hello");
         auto saved = rig.call("library", {"save", "patterns", "Keep", "1bar|0+8:half:tape", "Mine"});
         EXPECT_EQ(saved["ok"], juce::var(true));
         const auto before = BridgeJson::write(saved["library"], true);
         // Removing from an unknown kind still answers ok and leaves the library as it was.
         auto removed = rig.call("library", {"remove", "colours", "Keep"});
         EXPECT_EQ(removed["ok"], juce::var(true));
         EXPECT_EQ(BridgeJson::write(removed["library"], true), before);
         // Saves of these kinds are refused with these values, and a rename without a new name is
         // refused.
         EXPECT_EQ(rig.call("library", {"save", "colours", "x", "#ffffff"})["ok"], juce::var(false));
         EXPECT_EQ(rig.call("library", {"save", "blockcats", "Reds", "#zz0000"})["ok"], juce::var(false));
         EXPECT_EQ(rig.call("library", {"rename", "patterns", "Keep"})["ok"], juce::var(false));
     }},
    {"SetScaleClampsKeepsAndResizes",
     [](BridgeRig& rig)
     {
         // 2.0 is clamped to 1.5, 0.5 to 0.75, and 1.25 is kept; each answer is also reported
         // through scaleChanged.
         EXPECT_EQ(rig.call("setScale", {2.0}), juce::var(1.5));
         EXPECT_EQ(rig.call("setScale", {0.5}), juce::var(0.75));
         EXPECT_EQ(rig.call("setScale", {1.25}), juce::var(1.25));
         EXPECT_EQ(rig.services.scales, (std::vector<float>{1.5f, 0.75f, 1.25f}));
         EXPECT_FLOAT_EQ(UiSettings::shared().getScale(), 1.25f);
         // The UI settings are shared by the whole program, so the scale is put back for the later
         // tests.
         rig.call("setScale", {1.0});
     }},
    {"LinksOpenOnlyOverHttps",
     [](BridgeRig& rig)
     {
         rig.call("openNews"); // no news item: nothing opens
         // Only the download, on the fixed https page, reaches the opener.
         rig.call("download"); // no update: the maker's download page
         EXPECT_EQ(rig.services.opened, juce::StringArray(UpdateCheck::Settings::downloadPage()));
         EXPECT_TRUE(UpdateCheck::Settings::downloadPage().startsWith("https://"));
     }},
    {"RunningTurnsFalseWithinEightTicksOfAnIdleAudioThread",
     [](BridgeRig& rig)
     {
         rig.call("hello");
         // Two blocks while playing, so the next tick reports running.
         rig.render(2, true);
         rig.tick();
         ASSERT_FALSE(rig.services.named("play").empty());
         EXPECT_EQ(rig.services.named("play").back()["running"], juce::var(true));
         rig.harness.head.setPlaying(false); // stopped, and no more blocks arrive
         int ticks = 0;
         // Capped at 20 ticks so a flag that never turns false fails the test rather than hanging
         // it.
         while (rig.services.named("play").back()["running"] == juce::var(true) && ticks < 20)
         {
             rig.tick();
             ++ticks;
         }
         EXPECT_LE(ticks, 8);
     }},
};

// Lets Google Test print a row by its name.
void PrintTo(const EdgeCase& row, std::ostream* out)
{
    *out << row.name;
}

class BridgeEdgeCase : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(BridgeEdgeCase, Holds)
{
    BridgeRig rig(freshLibraryFile());
    GetParam().run(rig);
}

INSTANTIATE_TEST_SUITE_P(Table, BridgeEdgeCase, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BridgeLibrary, ASaveInOneInstanceReachesTheOtherWithinThirtyTicks)
{
    const auto file = freshLibraryFile();
    BridgeRig first(file);
    // Both rigs read and write the same library file.
    BridgeRig second(file);
    first.call("hello");
    second.call("hello");
    // Thirty ticks each let both bridges settle, and the events from that are cleared before the
    // saves.
    first.tick(30);
    second.tick(30);
    second.services.events.clear();

    // Two saves within the same second are both seen.
    for (const char* name : {"One", "Two"})
    {
        EXPECT_EQ(first.call("library", {"save", "patterns", name, "1bar|0+8:half:tape", ""})["ok"],
                  juce::var(true));
        second.tick(30);
        const auto pushed = second.services.named("library");
        ASSERT_FALSE(pushed.empty()) << name;
        // The second save is seen too, so the list grows from one pattern to two.
        EXPECT_EQ(pushed.back()["patterns"].size(), juce::String(name) == "One" ? 1 : 2);
        second.services.events.clear();
    }
    first.tick(60);
    // Sixty ticks of the saving bridge push no library event for its own saves.
    EXPECT_TRUE(first.services.named("library").empty()) << "its own writes are not reported back";
}

} // namespace
} // namespace vantrel::test
