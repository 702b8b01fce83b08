// The catalog's constant tables and the lookups over them.
#include "ui/model/Catalog.h"

#include "ui/model/Pattern.h"

#include <array>

namespace vantrel::catalog
{
namespace
{

// A mode's number is its row in this table. mode() and plainTable() take that number and
// modeIndex() returns it, so moving a row renumbers a mode. defaultVariant indexes the mode's own
// variant table: repeat's 4 is "1/16" in kRepeat, the 1 of stop and start is "tape", scratch's 2
// is "1/8", and every other mode uses row 0.
constexpr std::array<ModeInfo, 12> kModes{{
    {"normal", "Normal", 0, "", "Drag across steps to clear them.", 0},
    {"repeat", "Repeat", 0, "Slice", "Plays the start of the block, then replays it as a stutter.", 4},
    {"half", "Speed", 0, "Speed",
     "Plays slower or faster: pick a speed or type one, 0.05x to 3x. It plays like tape (gliding down "
     "to the new pitch) unless Keep pitch is on. Faster than 1x replays the block's length of audio and "
     "lands in time.",
     0},
    {"reverse", "Reverse", 0, "Speed", "Plays backwards from where the block starts.", 0},
    {"stop", "Tape stop", 0, "Curve", "Slows down to a halt by the end of the block.", 1},
    {"start", "Spin up", 0, "Curve", "Starts from a halt and speeds up.", 1},
    {"mute", "Volume", 1, "Shape",
     "Mutes, ducks, fades, pumps or gates the audio. Volume blocks go in the lane under the others and "
     "play over them.",
     0},
    {"scratch", "Scratch", 0, "Rate", "Rocks the audio back and forth like a hand on a record.", 2},
    {"custom", "Custom", 0, "Curve",
     "Plays a curve you draw: how far back in the audio it plays, across the block. Double-click a "
     "custom block to edit its curve. Keep pitch plays it at the audio's own pitch.",
     0},
    {"filter", "Filter", 2, "Filter",
     "Sweeps, wobbles and fixed tones, and crushes and drives. Filter blocks go in the bottom lane and "
     "change whatever the other two lanes play.",
     0},
    {"drawn", "Drawn", 1, "Shape",
     "A volume shape changed by hand: double-click a volume block to move its points and bend its "
     "lines.",
     0},
    {"filterdrawn", "Drawn filter", 2, "Filter",
     "A filter shape changed by hand: double-click a filter block to move its points and bend its "
     "lines.",
     0},
}};

// Values are beats, with 1/4 as 1.0. So 1/16 is 0.25, the dotted 1/8. is 1.5 × 0.5 = 0.75, and a
// triplet is two thirds of its plain note: 1/8T is 2/3 × 0.5 = 1/3. Row order is the variant
// number, so repeat's default of 4 relies on "1/16" staying fifth.
constexpr std::array<Variant, 9> kRepeat{{
    {"1/2", "1/2", 2.0},
    {"1/4", "1/4", 1.0},
    {"1/8", "1/8", 0.5},
    {"1/8.", "1/8.", 0.75},
    {"1/16", "1/16", 0.25},
    {"1/32", "1/32", 0.125},
    {"1/64", "1/64", 0.0625},
    {"1/8T", "1/8T", 1.0 / 3.0},
    {"1/16T", "1/16T", 1.0 / 6.0},
}};

// "keep" plays at the same speed as "tape"; what differs is that it keeps the pitch.
constexpr std::array<Variant, 6> kSpeed{{
    {"tape", "1/2", 0.5},
    {"keep", "1/2 keep pitch", 0.5},
    {"quarter", "1/4", 0.25},
    {"2/3", "2/3", 2.0 / 3.0},
    {"3/4", "3/4", 0.75},
    {"double", "2x", 2.0},
}};

// Speed factors matching the labels: 1.0 for full, 0.5 for half and 2.0 for double.
constexpr std::array<Variant, 3> kReverse{{
    {"normal", "Full speed", 1.0},
    {"half", "Half speed", 0.5},
    {"double", "Double speed", 2.0},
}};

// plainTable() returns this one table for both stop and start, so the two modes share ids and
// variant numbers, and a variant number means the same row in either mode.
constexpr std::array<Variant, 3> kStopStart{{
    {"turntable", "Turntable", 0.0},
    {"tape", "Tape", -0.6},
    {"brake", "Brake", 0.6},
}};

// Beats as in kRepeat, with the same id and value on each shared row. But "1/16" is row 3 here and
// row 4 there, so variant numbers do not carry over between the two tables.
constexpr std::array<Variant, 4> kScratch{{
    {"1/2", "1/2", 2.0},
    {"1/4", "1/4", 1.0},
    {"1/8", "1/8", 0.5},
    {"1/16", "1/16", 0.25},
}};

// The declared size must equal the row count. A larger size would add value-initialised rows with
// empty ids that variantCount() would still count and the catalog JSON would list. Ids must differ
// because variantIndex() returns the first match. Only the trance and house rows set steps.
constexpr std::array<VolumeVariant, 37> kVolume{{
    {"silent", "Mute", "Level", 0, 0, 0, ""},
    {"duck", "Duck", "Level", 0, 0, 0.25, ""},
    {"fadeout", "Fade out", "Fades", 1, 0, 0, ""},
    {"fadein", "Fade in", "Fades", 2, 0, 0, ""},
    {"pump", "Pump 1/4", "Pumps", 4, 1, 0, ""},
    {"pump8", "Pump 1/8", "Pumps", 4, 0.5, 0, ""},
    {"gate8", "Gate 8ths", "Gates", 5, 0.5, 0.5, ""},
    {"gate16", "Gate 16ths", "Gates", 5, 0.25, 0.5, ""},
    {"gate32", "Gate 32nds", "Gates", 5, 0.125, 0.5, ""},
    {"gate2", "Gate 1/2", "Gates", 5, 2, 0.5, ""},
    {"gate4", "Gate 1/4", "Gates", 5, 1, 0.5, ""},
    {"gate8t", "Gate 8th triplets", "Gates", 5, 1.0 / 3.0, 0.5, ""},
    {"gate16t", "Gate 16th triplets", "Gates", 5, 1.0 / 6.0, 0.5, ""},
    {"short8", "Short 8ths", "Gates", 5, 0.5, 0.3, ""},
    {"short16", "Short 16ths", "Gates", 5, 0.25, 0.3, ""},
    {"stabs", "Beat stabs", "Gates", 5, 1, 0.25, ""},
    {"swing16", "Swing 16ths", "Gates", 10, 0.5, 0, ""},
    {"trance1", "Trance gate 1", "Trance & house", 9, 0, 0, "xx.x.xx.xx.x.xx."},
    {"trance2", "Trance gate 2", "Trance & house", 9, 0, 0, "xxx.xx.xxx.x.xx."},
    {"trance3", "Trance gate 3", "Trance & house", 9, 0, 0, "x.xxx.xx.xxx.x.x"},
    {"trance4", "Trance gate 4", "Trance & house", 9, 0, 0, "xx.xx.xxx.xx.xx."},
    {"house1", "House gate 1", "Trance & house", 9, 0, 0, ".xxx.xxx.xxx.xxx"},
    {"house2", "House gate 2", "Trance & house", 9, 0, 0, "x.x.xxx.x.x.xx.x"},
    {"house3", "House gate 3", "Trance & house", 9, 0, 0, "x..xx.x.x..xx.xx"},
    {"saw8", "Saw 8ths", "Saws & tremolos", 11, 0.5, 0, ""},
    {"saw16", "Saw 16ths", "Saws & tremolos", 11, 0.25, 0, ""},
    {"ramp8", "Ramp up 8ths", "Saws & tremolos", 12, 0.5, 0, ""},
    {"trem4", "Tremolo slow", "Saws & tremolos", 13, 1, 0, ""},
    {"trem16", "Tremolo fast", "Saws & tremolos", 13, 0.25, 0, ""},
    {"copter", "Copter", "Saws & tremolos", 13, 0.125, 0, ""},
    {"gatefade", "Gate fade out", "Gates", 6, 0.25, 0.5, ""},
    {"gatein", "Gate fade in", "Gates", 7, 0.25, 0.5, ""},
    {"speedup", "Gate speeding up", "Gates", 8, 2, 8, ""},
    {"slowdown", "Gate slowing down", "Gates", 8, 8, 2, ""},
    {"swell", "Fade in and out", "Fades", 3, 0, 0, ""},
    {"level50", "50%", "Level", 0, 0, 0.5, ""},
    {"level75", "75%", "Level", 0, 0, 0.75, ""},
}};

// from and to are the frequencies at the block's start and end. Rows where they are equal hold one
// frequency, such as lp at 600, and the others move between them: lpdown runs from 18000 down to
// 250. As with kVolume, the size must match the rows and the ids must differ.
constexpr std::array<FilterVariant, 25> kFilter{{
    {"lpdown", "Low-pass sweep down", "Sweeps", 0, 18000, 250, 0, 1.4},
    {"lpup", "Low-pass sweep up", "Sweeps", 0, 250, 18000, 0, 1.4},
    {"hpup", "High-pass sweep up", "Sweeps", 1, 20, 3000, 0, 1.4},
    {"hpdown", "High-pass sweep down", "Sweeps", 1, 3000, 20, 0, 1.4},
    {"lp", "Muffled", "Tones", 0, 600, 600, 0, 0.707},
    {"hp", "Thin", "Tones", 1, 900, 900, 0, 0.707},
    {"phone", "Telephone", "Tones", 2, 1500, 1500, 0, 1.2},
    {"wob4", "Wobble 1/4", "Wobbles", 0, 5000, 250, 1, 2},
    {"wob8", "Wobble 1/8", "Wobbles", 0, 5000, 250, 0.5, 2},
    {"wob16", "Wobble 1/16", "Wobbles", 0, 5000, 250, 0.25, 2},
    {"bpup", "Band-pass sweep up", "Sweeps", 2, 300, 6000, 0, 2},
    {"bpdown", "Band-pass sweep down", "Sweeps", 2, 6000, 300, 0, 2},
    {"notch", "Notch sweep", "Sweeps", 3, 200, 8000, 0, 1},
    {"hpwob8", "High-pass wobble 1/8", "Wobbles", 1, 20, 2000, 0.5, 0.707},
    {"wob8t", "Wobble 1/8T", "Wobbles", 0, 5000, 250, 1.0 / 3.0, 2},
    {"crush8", "8-bit", "Crush", 4, 16000, 16000, 0, 8},
    {"crush4", "4-bit", "Crush", 4, 8000, 8000, 0, 4},
    {"lofi", "Lo-fi", "Crush", 4, 5000, 5000, 0, 12},
    {"crushdown", "Crush down", "Crush", 4, 20000, 700, 0, 6},
    {"crushup", "Crush up", "Crush", 4, 700, 20000, 0, 6},
    {"crushwob8", "Crush wobble 1/8", "Crush", 4, 16000, 900, 0.5, 6},
    {"drive", "Drive", "Drive", 5, 600, 600, 0, 24},
    {"driveup", "Drive up", "Drive", 5, 20000, 20, 0, 24},
    {"destroy", "Destroy", "Drive", 6, 5000, 5000, 0, 5},
    {"destroyup", "Destroy up", "Drive", 6, 20000, 1200, 0, 4},
}};

// Beats are taken from kLengthBeats by position, so row i and kLengthBeats[i] must describe the
// same length.
constexpr std::array<LengthInfo, 4> kLengths{{
    {"half", "1/2 bar", kLengthBeats[0]},
    {"1bar", "1 bar", kLengthBeats[1]},
    {"2bars", "2 bars", kLengthBeats[2]},
    {"4bars", "4 bars", kLengthBeats[3]},
}};

// The ten drawing tools, then the two shapes blocks become when edited by hand.
constexpr std::array<int, 12> kToolOrder{modeRepeat, modeHalf,   modeReverse, modeScratch,
                                         modeStop,   modeStart,  modeCustom,  modeMute,
                                         modeFilter, modeNormal, modeDrawn,   modeFilterDrawn};

// Named curve texts. The catalog JSON sends them as written, without the parse and re-serialise
// that factory patterns get, so a slip in one of these strings reaches the page unchanged.
constexpr std::array<NamedText, 9> kCurves{{
    {"Flat", "0~0/192~0", ""},
    {"Wobble", "0~0/48~24/96~0/144~24/192~0", ""},
    {"Rewind and catch up", "0~0/96~192/192~0", ""},
    {"Slow, then snap back", "0~0/128~64/128~0/192~0", ""},
    {"Zovuvoz steps", "0~0/48~0/48~48/96~48/96~96/144~96/144~144/192~144", ""},
    {"Back and forth", "0~0/48~96/96~0/144~96/192~0", ""},
    {"Drift behind", "0~0/96~48/192~48", ""},
    {"Wow, 5 ms", "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@96!5", ""},
    {"Flutter, 1 ms", "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@12!1", ""},
}};

// Whole numbers separated by single spaces. These are also sent unchanged.
constexpr std::array<NamedText, 12> kRhythms{{
    {"Tresillo", "3 3 2", ""},
    {"Tresillo, a bar", "3 3 3 3 2 2", ""},
    {"Slow tresillo", "6 6 4", ""},
    {"Short, long, long", "2 3 3", ""},
    {"Gallop", "2 1 1", ""},
    {"Gallop, turned round", "1 1 2", ""},
    {"Swing", "3 1", ""},
    {"Snap", "1 3", ""},
    {"Long, short, short", "4 2 2", ""},
    {"Zovuvoz and hold", "1 1 1 1 4", ""},
    {"Speeding up", "4 4 2 2 1 1 1 1", ""},
    {"Slowing down", "1 1 1 1 2 2 4 4", ""},
}};

// The only table that fills speeds. namedTexts() is asked for speeds only for this table, so curve
// and rhythm entries in the JSON have no speeds key.
constexpr std::array<NamedText, 8> kGlides{{
    {"Ease into 1/2", "0~0/64~0/192~64#half-g16", "1x, easing into 1/2"},
    {"Ease out of 1/2", "0~0/128~64/192~64#half-g16", "1/2, easing back to 1x"},
    {"Slowing down", "0~0/48~0/96~12/144~36/192~72#half-g16", "1x, 3/4, 1/2, then 1/4, easing all the way"},
    {"Speeding up", "0~0/48~36/96~60/144~72/192~72#half-g16", "1/4, 1/2, 3/4, then 1x, easing all the way"},
    {"Dip and catch up", "0~0/48~0/120~36/192~0#half-g16", "1x, easing to 1/2, then 1.5x back in time"},
    {"Slow, then rush", "0~0/48~0/144~48/192~0#half-g16", "1x, easing to 1/2, then 2x back in time"},
    {"Deep dip", "0~0/48~0/96~36/144~36/192~0#half-g16",
     "1x, easing to 1/4, back to 1x, then 1.75x back in time"},
    {"Sway", "0~0/48~12/96~0/144~12/192~0#half-g8", "3/4 and 1.25x by turns, easing between them"},
}};

/** The id/label table of a mode that has a plain Variant table; empty otherwise. */
std::span<const Variant> plainTable(int mode) noexcept
{
    // Volume and filter rows have their own types and never come from here. Normal, custom, drawn
    // and filterdrawn fall to the default, and the empty span gives them a variantCount() of 0.
    switch (mode)
    {
    case modeRepeat:
        return kRepeat;
    case modeHalf:
        return kSpeed;
    case modeReverse:
        return kReverse;
    case modeStop:
    case modeStart:
        return kStopStart;
    case modeScratch:
        return kScratch;
    default:
        return {};
    }
}

// The bound comes from the table's own size, so it follows kModes as rows change.
bool validMode(int mode) noexcept
{
    return mode >= 0 && mode < static_cast<int>(kModes.size());
}

} // namespace

const ModeInfo& mode(int index) noexcept
{
    // Out-of-range numbers, negative ones included, fall back to row 0 ("normal") instead of
    // reading past the table.
    return kModes[static_cast<std::size_t>(validMode(index) ? index : 0)];
}

int modeIndex(std::string_view id) noexcept
{
    // Linear scan; the first exact match wins, so a different case or a stray space gives -1.
    for (std::size_t i = 0; i < kModes.size(); ++i)
        if (kModes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int variantCount(int mode) noexcept
{
    // Mute and filter are checked first because their rows are not Variant and plainTable() has no
    // entry for them.
    if (mode == modeMute)
        return static_cast<int>(kVolume.size());
    if (mode == modeFilter)
        return static_cast<int>(kFilter.size());
    return static_cast<int>(plainTable(mode).size());
}

namespace
{

// The views point at string literals in the static tables, so they stay valid for the whole run
// after namesOf() returns.
struct VariantNames
{
    std::string_view id;
    std::string_view label;
    std::string_view group;
};

/** The names of a variant whatever its table; all empty when out of range. */
VariantNames namesOf(int mode, int variant) noexcept
{
    // One check covers negative numbers, numbers past the table and modes without a table. Those
    // modes have a count of 0, so every variant is rejected, and all three cases get empty names.
    if (variant < 0 || variant >= variantCount(mode))
        return {};
    const auto v = static_cast<std::size_t>(variant);
    if (mode == modeMute)
        return {kVolume[v].id, kVolume[v].label, kVolume[v].group};
    if (mode == modeFilter)
        return {kFilter[v].id, kFilter[v].label, kFilter[v].group};
    // Plain tables carry no group, so variantGroup() is non-empty only for mute and filter rows.
    const Variant& row = plainTable(mode)[v];
    return {row.id, row.label, {}};
}

} // namespace

std::string_view variantId(int mode, int variant) noexcept
{
    return namesOf(mode, variant).id;
}

std::string_view variantLabel(int mode, int variant) noexcept
{
    return namesOf(mode, variant).label;
}

std::string_view variantGroup(int mode, int variant) noexcept
{
    return namesOf(mode, variant).group;
}

// Goes through variantId() row by row and returns the first match. Unknown ids and modes with no
// table give -1.
int variantIndex(int mode, std::string_view id) noexcept
{
    const int count = variantCount(mode);
    for (int i = 0; i < count; ++i)
        if (variantId(mode, i) == id)
            return i;
    return -1;
}

// Each accessor returns a span over a static table, so the span stays valid for the whole run and
// nothing is copied.
std::span<const Variant> repeatVariants() noexcept
{
    return kRepeat;
}
std::span<const Variant> speedVariants() noexcept
{
    return kSpeed;
}
std::span<const Variant> reverseVariants() noexcept
{
    return kReverse;
}
std::span<const Variant> stopStartVariants() noexcept
{
    return kStopStart;
}
std::span<const Variant> scratchVariants() noexcept
{
    return kScratch;
}
std::span<const VolumeVariant> volumeVariants() noexcept
{
    return kVolume;
}
std::span<const FilterVariant> filterVariants() noexcept
{
    return kFilter;
}

std::span<const LengthInfo> lengths() noexcept
{
    return kLengths;
}
// The first ten entries are the drawing tools; CatalogJson's kToolCount depends on that count.
std::span<const int> toolOrder() noexcept
{
    return kToolOrder;
}
std::span<const NamedText> presetCurves() noexcept
{
    return kCurves;
}
std::span<const NamedText> rhythms() noexcept
{
    return kRhythms;
}
std::span<const NamedText> glides() noexcept
{
    return kGlides;
}

} // namespace vantrel::catalog
