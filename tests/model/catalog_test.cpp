// The catalog's lookups and tables.
#include "ui/model/Catalog.h"

#include <gtest/gtest.h>

#include <string>

namespace cat = vantrel::catalog;

// modeIndex matches only the exact id and gives -1 otherwise. Different case, trailing whitespace,
// the empty string and lowercased labels such as "speed" and "volume" all miss. mode(i).id maps
// each index back to its id.
TEST(Catalog, ModeLookupIsExactAndCaseSensitive)
{
    // The ids in index order, which differs from the tool order the page document uses.
    const std::string ids[] = {"normal", "repeat",  "half",   "reverse", "stop",  "start",
                               "mute",   "scratch", "custom", "filter",  "drawn", "filterdrawn"};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(cat::modeIndex(ids[i]), i);
        EXPECT_EQ(cat::mode(i).id, ids[i]);
    }
    for (const char* bad : {"Repeat", "HALF", "", "speed", "volume", "normal "})
        EXPECT_EQ(cat::modeIndex(bad), -1) << bad;
}

TEST(Catalog, ModeRowsAsListed)
{
    // Labels differ from ids: "half" shows as Speed, "mute" as Volume, "stop" as Tape stop and
    // "start" as Spin up.
    EXPECT_EQ(cat::mode(2).label, "Speed");
    EXPECT_EQ(cat::mode(6).label, "Volume");
    EXPECT_EQ(cat::mode(4).label, "Tape stop");
    EXPECT_EQ(cat::mode(5).label, "Spin up");
    EXPECT_EQ(cat::mode(11).label, "Drawn filter");
    EXPECT_EQ(cat::mode(0).caption, "");
    EXPECT_EQ(cat::mode(7).caption, "Rate");
    EXPECT_EQ(cat::mode(1).caption, "Slice");
    // Index 0, "normal", carries the erase tool's help text and an empty caption.
    EXPECT_EQ(cat::mode(0).help, "Drag across steps to clear them.");
    // Lane by index: 1 for mute and drawn, 2 for filter and filterdrawn, 0 for the rest.
    const int lanes[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 1, 2};
    const int defaults[] = {0, 4, 0, 0, 1, 1, 0, 2, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(cat::mode(i).lane, lanes[i]) << i;
        EXPECT_EQ(cat::mode(i).defaultVariant, defaults[i]) << i;
    }
    // A default variant index resolves to an id within its own mode: repeat gives "1/16", scratch
    // "1/8" and stop "tape".
    EXPECT_EQ(cat::variantId(1, cat::mode(1).defaultVariant), "1/16");
    EXPECT_EQ(cat::variantId(7, cat::mode(7).defaultVariant), "1/8");
    EXPECT_EQ(cat::variantId(4, cat::mode(4).defaultVariant), "tape");
}

// Ids shared between tables resolve within the block's own mode only.
TEST(Catalog, VariantLookupsStayWithinTheirMode)
{
    // One lookup per case. An index of -1 means the id is not found in that mode, and the label is
    // then left unchecked.
    struct Case
    {
        int mode;
        const char* id;
        int index;
        const char* label;
    };
    // The same id gives a different index per mode. "1/16" is index 4 in repeat but 3 in scratch.
    // "tape" is 0 in half, labelled "1/2", but 1 in stop and start. "1/16t" misses because case
    // matters, and custom and normal find nothing.
    const Case cases[] = {
        {1, "1/2", 0, "1/2"},         {7, "1/2", 0, "1/2"},      {1, "1/8", 2, "1/8"},
        {7, "1/8", 2, "1/8"},         {1, "1/16", 4, "1/16"},    {7, "1/16", 3, "1/16"},
        {7, "1/32", -1, ""},          {2, "tape", 0, "1/2"},     {4, "tape", 1, "Tape"},
        {5, "tape", 1, "Tape"},       {2, "double", 5, "2x"},    {3, "double", 2, "Double speed"},
        {3, "half", 1, "Half speed"}, {2, "half", -1, ""},       {2, "keep", 1, "1/2 keep pitch"},
        {6, "silent", 0, "Mute"},     {6, "level75", 36, "75%"}, {9, "destroyup", 24, "Destroy up"},
        {9, "silent", -1, ""},        {6, "lpdown", -1, ""},     {1, "1/16T", 8, "1/16T"},
        {1, "1/16t", -1, ""},         {8, "1/16", -1, ""},       {0, "1/16", -1, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(cat::variantIndex(c.mode, c.id), c.index) << c.mode << " " << c.id;
        if (c.index >= 0)
        {
            EXPECT_EQ(cat::variantLabel(c.mode, c.index), c.label) << c.mode << " " << c.id;
        }
    }
}

TEST(Catalog, VariantCountsAndOutOfRange)
{
    // Variant counts by mode index: normal, custom, drawn and filterdrawn have none, while mute
    // has the most, 37.
    const int counts[] = {0, 9, 6, 3, 3, 3, 37, 4, 0, 25, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(cat::variantCount(i), counts[i]) << i;
    // A mode outside 0 to 11 counts no variants instead of failing.
    for (int m : {-1, 12, 99})
        EXPECT_EQ(cat::variantCount(m), 0);
    // An index one past repeat's nine rows, or a negative one, gives an empty id. A label from
    // custom, which has no rows, and a group for an ungrouped repeat row are empty too.
    EXPECT_EQ(cat::variantId(1, 9), "");
    EXPECT_EQ(cat::variantId(1, -1), "");
    EXPECT_EQ(cat::variantLabel(8, 0), "");
    EXPECT_EQ(cat::variantGroup(1, 0), "");
    EXPECT_EQ(cat::variantGroup(6, 17), "Trance & house");
    EXPECT_EQ(cat::variantGroup(9, 15), "Crush");
}

TEST(Catalog, ValueColumnsSpotChecks)
{
    // Fractions such as 1/3 are compared with EXPECT_DOUBLE_EQ, which allows only a few units in
    // the last place. The tables must therefore hold the exact quotient, not a rounded decimal.
    EXPECT_DOUBLE_EQ(cat::repeatVariants()[3].value, 0.75);
    EXPECT_DOUBLE_EQ(cat::repeatVariants()[7].value, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(cat::speedVariants()[3].value, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(cat::speedVariants()[1].value, 0.5);
    EXPECT_DOUBLE_EQ(cat::reverseVariants()[2].value, 2.0);
    EXPECT_DOUBLE_EQ(cat::stopStartVariants()[1].value, -0.6);
    EXPECT_DOUBLE_EQ(cat::stopStartVariants()[2].value, 0.6);
    EXPECT_DOUBLE_EQ(cat::scratchVariants()[3].value, 0.25);

    // Volume rows carry an id, a kind, two numbers a and b, and an optional steps text.
    const auto& gate8t = cat::volumeVariants()[11];
    EXPECT_EQ(gate8t.id, "gate8t");
    EXPECT_EQ(gate8t.kind, 5);
    EXPECT_DOUBLE_EQ(gate8t.a, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(gate8t.b, 0.5);
    const auto& slowdown = cat::volumeVariants()[33];
    EXPECT_EQ(slowdown.kind, 8);
    EXPECT_DOUBLE_EQ(slowdown.a, 8);
    EXPECT_DOUBLE_EQ(slowdown.b, 2);
    EXPECT_EQ(cat::volumeVariants()[23].steps, "x..xx.x.x..xx.xx");
    EXPECT_EQ(cat::volumeVariants()[1].steps, "");
    // A steps text is either empty or exactly 16 characters, the catalog's step count.
    for (const auto& v : cat::volumeVariants())
        EXPECT_TRUE(v.steps.empty() || v.steps.size() == 16) << v.id;

    // Filter rows carry x, kind, from, to and q columns.
    const auto& wob8t = cat::filterVariants()[14];
    EXPECT_EQ(wob8t.id, "wob8t");
    EXPECT_DOUBLE_EQ(wob8t.x, 1.0 / 3.0);
    const auto& driveup = cat::filterVariants()[22];
    EXPECT_EQ(driveup.kind, 5);
    EXPECT_DOUBLE_EQ(driveup.from, 20000);
    EXPECT_DOUBLE_EQ(driveup.to, 20);
    EXPECT_DOUBLE_EQ(driveup.q, 24);
    EXPECT_DOUBLE_EQ(cat::filterVariants()[4].q, 0.707);
}

// The id-to-index round trip proves uniqueness. If two rows in one table shared an id,
// variantIndex could return only one index for both, so one of them would fail.
TEST(Catalog, IdsAreUniqueWithinEachTable)
{
    for (int m = 0; m < 12; ++m)
        for (int i = 0; i < cat::variantCount(m); ++i)
            EXPECT_EQ(cat::variantIndex(m, cat::variantId(m, i)), i) << m << " " << i;
}

TEST(Catalog, ToolOrderAndNamedTexts)
{
    // Mode indices in tool order. Read through the ids, this is the same sequence the page
    // document lists its modes in.
    const int order[] = {1, 2, 3, 7, 4, 5, 8, 6, 9, 0, 10, 11};
    ASSERT_EQ(cat::toolOrder().size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(cat::toolOrder()[static_cast<std::size_t>(i)], order[i]);

    // The named curve, rhythm and glide lists keep their order, so fixed positions pick known
    // rows.
    ASSERT_EQ(cat::presetCurves().size(), 9u);
    EXPECT_EQ(cat::presetCurves()[7].name, "Wow, 5 ms");
    EXPECT_EQ(cat::presetCurves()[8].text, "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@12!1");
    ASSERT_EQ(cat::rhythms().size(), 12u);
    EXPECT_EQ(cat::rhythms()[1].text, "3 3 3 3 2 2");
    ASSERT_EQ(cat::glides().size(), 8u);
    EXPECT_EQ(cat::glides()[7].text, "0~0/48~12/96~0/144~12/192~0#half-g8");
    EXPECT_EQ(cat::glides()[6].speeds, "1x, easing to 1/4, back to 1x, then 1.75x back in time");
}
