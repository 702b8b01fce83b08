// The factory table. Texts are canonical: parsing and serialising one gives it back.
#include "ui/model/FactoryPatterns.h"

#include "ui/model/PatternText.h"

#include <array>
#include <vector>

namespace vantrel
{
namespace
{

constexpr std::array<std::string_view, 18> kCategories{
    "Half time", "Speed",           "Zovuvoz",        "Builds & fills", "Tape stops & spin ups",
    "Reverse",   "Scratch",         "Gates",          "Pumps & fades",  "Layered",
    "Glitch",    "Trap & hip hop",  "Dubstep & bass", "Drum & bass",    "House & EDM",
    "Lo-fi",     "Filters & crush", "Transitions",
};

// Rows 1 to 12 are the default bank; the rest follow grouped by category.
// clang-format off
constexpr std::array<FactoryRow, 193> kRows{{
    {"Half time", "1bar|0+16:half:tape", "Half time"}, // 1
    {"Half time, keep pitch", "1bar|0+16:half:keep", "Half time"}, // 2
    {"Tape stop", "1bar|12+4:stop:tape", "Tape stops & spin ups"}, // 3
    {"Zovuvoz fill", "1bar|12+2:repeat:1/16,14+1:repeat:1/32,15+1:repeat:1/64", "Builds & fills"}, // 4
    {"Reverse swell into 1", "1bar|8+8:reverse:normal,8+8:mute:fadein", "Reverse"}, // 5
    {"Gate speed-up", "1bar|0+8:mute:gate8,8+4:mute:gate16,12+4:mute:gate32", "Gates"}, // 6
    {"Beat repeat, roll out", "1bar|8+6:repeat:1/8,14+2:repeat:1/32", "Zovuvoz"}, // 7
    {"Stop and spin back", "1bar|8+4:stop:tape,12+4:start:tape", "Tape stops & spin ups"}, // 8
    {"Turntable dip, 2 bars", "2bars|0+8:stop:turntable,8+8:start:turntable", "Tape stops & spin ups"}, // 9
    {"Zovuvoz build", "2bars|8+4:repeat:1/8,8+8:filter:hpup,12+2:repeat:1/16,14+1:repeat:1/32,15+1:repeat:1/64", "Builds & fills"}, // 10
    {"Glitch", "1bar|2+1:repeat:1/64,6+2:reverse:normal,10+1:repeat:1/32,11+1:mute:silent,14+2:repeat:1/32", "Glitch"}, // 11
    {"Empty", "1bar|", ""}, // 12
    {"Half time, then stop", "", "Half time"}, // 13
    {"Half time into stutter", "", "Half time"}, // 14
    {"Half time, fill every 4", "1bar|0+12:half:tape,12+2:repeat:1/16?4/4,14+2:repeat:1/32?4/4", "Half time"}, // 15
    {"Half time on 2 and 4", "", "Half time"}, // 16
    {"Half time, rewind", "", "Half time"}, // 17
    {"Half time, stop, 2 bars", "", "Half time"}, // 18
    {"Half time, brake into 1", "", "Half time"}, // 19
    {"Muffled half time", "1bar|0+16:half:tape,0+16:filter:lp", "Half time"}, // 20
    {"Stepped slowdown", "", "Speed"}, // 21
    {"Slow down, catch up", "", "Speed"}, // 22
    {"Pitch steps down, half bar", "half|4+4:half:3/4,8+4:half:2/3,12+4:half:tape", "Speed"}, // 23
    {"Pitch steps up", "", "Speed"}, // 24
    {"Fifth down, then stop", "", "Speed"}, // 25
    {"Slow, then fast, 2 bars", "", "Speed"}, // 26
    {"Double-time build", "", "Speed"}, // 27
    {"Stretched backbeats", "1bar|4+4:half:quarter-k,12+4:half:quarter-k", "Speed"}, // 28
    {"Tresillo repeat", "1bar|8+8:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat", "Zovuvoz"}, // 29
    {"Offbeat stutters", "1bar|2+2:repeat:1/16T,6+2:repeat:1/32,11+1:repeat:1/32,14+2:repeat:1/16", "Zovuvoz"}, // 30
    {"Gallop stutter", "", "Zovuvoz"}, // 31
    {"Beat repeat 1/2, roll out", "", "Zovuvoz"}, // 32
    {"Repeat 1/4, triplet end", "", "Zovuvoz"}, // 33
    {"Zovuvoz call and response", "", "Zovuvoz"}, // 34
    {"Offbeat rolls 1/32", "", "Zovuvoz"}, // 35
    {"1/64 buzz, offbeat 16ths", "", "Zovuvoz"}, // 36
    {"Swing repeat, roll out", "", "Zovuvoz"}, // 37
    {"Snap repeats on 2 and 4", "", "Zovuvoz"}, // 38
    {"Accelerating roll, 1 bar", "", "Builds & fills"}, // 39
    {"Fill every 4 bars", "", "Builds & fills"}, // 40
    {"Fill every 8 bars", "1bar|8+4:repeat:1/8?8/8,12+2:repeat:1/16?8/8,14+2:repeat:1/32?8/8", "Builds & fills"}, // 41
    {"Rhythm roll, speeding up", "1bar|0+16:custom:0~0/48~0/48~48/96~48/96~96/120~96/120~120/144~120/144~144/156~144/156~156/168~156/168~168/180~168/180~180/192~180@192#repeat", "Builds & fills"}, // 42
    {"Accelerating roll, 2 bars", "", "Builds & fills"}, // 43
    {"Snare roll build", "", "Builds & fills"}, // 44
    {"Triplet roll build", "", "Builds & fills"}, // 45
    {"End of 2 bars fill", "", "Builds & fills"}, // 46
    {"Dotted fill into 1/16", "2bars|8+6:repeat:1/8.,14+2:repeat:1/16", "Builds & fills"}, // 47
    {"Roll and drop gap", "", "Builds & fills"}, // 48
    {"Zovuvoz into tape stop", "", "Builds & fills"}, // 49
    {"Roll, then brake", "", "Builds & fills"}, // 50
    {"Roll into turntable stop", "", "Builds & fills"}, // 51
    {"Roll, stop, spin back", "", "Builds & fills"}, // 52
    {"Repeat, then rewind", "", "Builds & fills"}, // 53
    {"Rewind into roll", "", "Builds & fills"}, // 54
    {"Gallop into tape stop", "", "Builds & fills"}, // 55
    {"Zovuvoz and hold, rising", "", "Builds & fills"}, // 56
    {"Brake, then silence", "", "Tape stops & spin ups"}, // 57
    {"Tape hiccup", "", "Tape stops & spin ups"}, // 58
    {"Tape stop every 4 bars", "", "Tape stops & spin ups"}, // 59
    {"Power-down", "1bar|8+8:stop:turntable,8+8:filter:lpdown", "Tape stops & spin ups"}, // 60
    {"Stop, gap, spin in", "", "Tape stops & spin ups"}, // 61
    {"Reversed offbeats", "", "Reverse"}, // 62
    {"Reverse swell, then gap", "", "Reverse"}, // 63
    {"Reversed 16th offbeats", "", "Reverse"}, // 64
    {"Rewind every 4 bars", "", "Reverse"}, // 65
    {"Slow reverse, fading", "", "Reverse"}, // 66
    {"Half time, then backwards", "", "Reverse"}, // 67
    {"Scratch roll-up", "", "Scratch"}, // 68
    {"Offbeat scratches", "", "Scratch"}, // 69
    {"Gated scratch", "", "Scratch"}, // 70
    {"Scratch, then rewind", "", "Scratch"}, // 71
    {"Scratch into a stop", "", "Scratch"}, // 72
    {"Scratch on 1, fill on 4", "", "Scratch"}, // 73
    {"Trance gate into a stop", "", "Gates"}, // 74
    {"Gate build, 2 bars", "", "Gates"}, // 75
    {"Gate slow-down", "", "Gates"}, // 76
    {"Gate, filling in", "2bars|1+3:mute:silent,6+2:mute:silent,9+1:mute:silent,11+1:mute:silent,13+1:mute:silent,15+1:mute:silent", "Gates"}, // 77
    {"Trance gate, triplet end", "", "Gates"}, // 78
    {"Stabs, then swing", "", "Gates"}, // 79
    {"Saw into gate", "", "Gates"}, // 80
    {"Tremolo, copter end", "", "Gates"}, // 81
    {"Gate chops on 2 and 4", "", "Gates"}, // 82
    {"House gate, fading out", "", "Gates"}, // 83
    {"Gate into tremolo", "", "Gates"}, // 84
    {"Pump, doubling up", "", "Pumps & fades"}, // 85
    {"Pump, 1/8 on beat 4", "", "Pumps & fades"}, // 86
    {"Pump into tape stop", "", "Pumps & fades"}, // 87
    {"Pump, gap before 1", "", "Pumps & fades"}, // 88
    {"Pump 1/8, swell on 4", "", "Pumps & fades"}, // 89
    {"Fade out, rewind in", "", "Pumps & fades"}, // 90
    {"Swell, roll into 1", "", "Pumps & fades"}, // 91
    {"Half time, trance gate", "1bar|0+16:half:tape,0+16:mute:trance1", "Layered"}, // 92
    {"Half time, sidechain pump", "", "Layered"}, // 93
    {"Half time, house gate", "", "Layered"}, // 94
    {"Wobble half time", "", "Layered"}, // 95
    {"Gated beat repeat", "", "Layered"}, // 96
    {"Roll, fading in", "", "Layered"}, // 97
    {"Echo-out repeat", "", "Layered"}, // 98
    {"Zovuvoz fill, fading out", "", "Layered"}, // 99
    {"Gated bar, tape stop", "", "Layered"}, // 100
    {"Spin up, trance gate", "", "Layered"}, // 101
    {"Reverse swell, gated", "", "Layered"}, // 102
    {"Gated scratch roll", "", "Layered"}, // 103
    {"Tresillo bar, pumped", "", "Layered"}, // 104
    {"Zovuvoz and hold, fade out", "", "Layered"}, // 105
    {"Glitch chop, half bar", "", "Glitch"}, // 106
    {"Scratch glitch", "", "Glitch"}, // 107
    {"Glitch edit, 2 bars", "", "Glitch"}, // 108
    {"Tape glitch", "", "Glitch"}, // 109
    {"Glitch fill, beat 4", "", "Glitch"}, // 110
    {"Micro stutters", "", "Glitch"}, // 111
    {"Reverse flicker", "", "Glitch"}, // 112
    {"Skipping CD", "", "Glitch"}, // 113
    {"Brake glitch", "", "Glitch"}, // 114
    {"Gated glitch, 2 bars", "", "Glitch"}, // 115
    {"Random glitch", "1bar|2+1:repeat:1/64?50,5+1:reverse:double?50,7+1:mute:silent?50,10+2:repeat:1/32?50,13+1:scratch:1/16?50,14+2:repeat:1/16T?50", "Glitch"}, // 116
    {"Rhythm glitch", "", "Glitch"}, // 117
    {"Trap hat rolls", "", "Trap & hip hop"}, // 118
    {"Half-time switch-up", "", "Trap & hip hop"}, // 119
    {"Triplet flow stutter", "", "Trap & hip hop"}, // 120
    {"Slowed and chopped", "", "Trap & hip hop"}, // 121
    {"Boom bap chop", "", "Trap & hip hop"}, // 122
    {"Triplet rolls, bar 2", "", "Trap & hip hop"}, // 123
    {"Chopped and screwed", "", "Trap & hip hop"}, // 124
    {"Drill stutter", "", "Trap & hip hop"}, // 125
    {"Beat switch, gap and stop", "", "Trap & hip hop"}, // 126
    {"Scratch hook, beat 4", "", "Trap & hip hop"}, // 127
    {"Half time, short-long-long", "", "Trap & hip hop"}, // 128
    {"Half-time drop, stops", "", "Dubstep & bass"}, // 129
    {"Wobble gate", "", "Dubstep & bass"}, // 130
    {"Riddim triplet chop", "", "Dubstep & bass"}, // 131
    {"Half time, sub dive", "", "Dubstep & bass"}, // 132
    {"Growl flip chop", "", "Dubstep & bass"}, // 133
    {"Half-time wobble", "", "Dubstep & bass"}, // 134
    {"Riddim triplet gate", "", "Dubstep & bass"}, // 135
    {"Drop brake, rewind", "", "Dubstep & bass"}, // 136
    {"Sub dive, gap", "", "Dubstep & bass"}, // 137
    {"Saw chop, half time", "", "Dubstep & bass"}, // 138
    {"Half time, filter wobble", "", "Dubstep & bass"}, // 139
    {"Slow tresillo wobble", "", "Dubstep & bass"}, // 140
    {"Break chop edit", "", "Drum & bass"}, // 141
    {"Halftime with roll", "", "Drum & bass"}, // 142
    {"Jungle edit, 2 bars", "", "Drum & bass"}, // 143
    {"Rewind and reload", "", "Drum & bass"}, // 144
    {"Dotted break shuffle", "", "Drum & bass"}, // 145
    {"Amen chop shuffle", "", "Drum & bass"}, // 146
    {"Two-step roll", "", "Drum & bass"}, // 147
    {"Halftime, reverse snare", "", "Drum & bass"}, // 148
    {"Break stutter, bar 2", "", "Drum & bass"}, // 149
    {"Gated break, rolls", "", "Drum & bass"}, // 150
    {"Long-short-short, rewind", "", "Drum & bass"}, // 151
    {"Pump, stutter fill", "", "House & EDM"}, // 152
    {"Build, gate to roll", "", "House & EDM"}, // 153
    {"Pump, 3-3-2", "", "House & EDM"}, // 154
    {"Speed-up, gap before 1", "", "House & EDM"}, // 155
    {"Vocal chop, pitched up", "", "House & EDM"}, // 156
    {"House gate, fill", "", "House & EDM"}, // 157
    {"Sidechain, roll on 4", "", "House & EDM"}, // 158
    {"Snare roll, 2 bars", "", "House & EDM"}, // 159
    {"Trance gate, fill", "", "House & EDM"}, // 160
    {"Gate riser, 2 bars", "2bars|0+16:mute:speedup,8+8:filter:hpup,14+2:repeat:1/32", "House & EDM"}, // 161
    {"Half-time tease, spin in", "", "House & EDM"}, // 162
    {"Gallop chop, sidechain", "", "House & EDM"}, // 163
    {"Tape wow, offbeats", "", "Lo-fi"}, // 164
    {"Gentle stop, fade back in", "", "Lo-fi"}, // 165
    {"Lazy snare drag", "", "Lo-fi"}, // 166
    {"Tape flutter", "half|1+1:half:3/4,3+1:half:3/4,5+1:half:3/4,7+1:half:3/4,9+1:half:3/4,11+1:half:3/4,13+1:half:3/4,15+1:half:3/4", "Lo-fi"}, // 167
    {"Soft duck, sagging end", "", "Lo-fi"}, // 168
    {"Tape warble", "", "Lo-fi"}, // 169
    {"Vinyl stop, every bar", "", "Lo-fi"}, // 170
    {"Sleepy half time", "", "Lo-fi"}, // 171
    {"Lazy swing chop", "", "Lo-fi"}, // 172
    {"Brake and breathe", "", "Lo-fi"}, // 173
    {"Tresillo, lo-fi crush", "", "Lo-fi"}, // 174
    {"8-bit stutter", "", "Filters & crush"}, // 175
    {"Driven half time", "1bar|0+16:half:tape,0+16:filter:drive", "Filters & crush"}, // 176
    {"Destroyed stutter end", "", "Filters & crush"}, // 177
    {"Telephone break, roll", "", "Filters & crush"}, // 178
    {"Muffled, opening into 1", "", "Filters & crush"}, // 179
    {"Destroy riser", "", "Filters & crush"}, // 180
    {"Filtered rewind", "", "Filters & crush"}, // 181
    {"Lo-fi tape stop", "", "Filters & crush"}, // 182
    {"Fade-in riser", "", "Transitions"}, // 183
    {"Stop, then rewind", "", "Transitions"}, // 184
    {"Wind down, 2 bars", "", "Transitions"}, // 185
    {"Sink into the drop", "", "Transitions"}, // 186
    {"Half time, fade out", "", "Transitions"}, // 187
    {"Gate out, half time", "", "Transitions"}, // 188
    {"Zovuvoz into silence", "", "Transitions"}, // 189
    {"Swell in, half time", "", "Transitions"}, // 190
    {"Tape stop, then gap", "", "Transitions"}, // 191
    {"Drop out, spin in", "", "Transitions"}, // 192
    {"Rhythm roll, slowing down", "1bar|0+16:custom:0~0/12~0/12~12/24~12/24~24/36~24/36~36/48~36/48~48/72~48/72~72/96~72/96~96/144~96/144~144/192~144@192#repeat,8+8:filter:lpdown", "Transitions"}, // 193
}};
// clang-format on

constexpr std::size_t kBankSize = 12;

constexpr std::array<std::string_view, kBankSize> makeBank()
{
    std::array<std::string_view, kBankSize> bank{};
    for (std::size_t i = 0; i < kBankSize; ++i)
        bank[i] = kRows[i].text;
    return bank;
}

constexpr std::array<std::string_view, kBankSize> kBank = makeBank();

std::vector<FactoryPattern> parseTable()
{
    std::vector<FactoryPattern> parsed;
    for (std::size_t i = 0; i < kRows.size(); ++i)
    {
        if (kRows[i].text.empty())
            continue;
        if (auto pattern = parsePattern(kRows[i].text))
            parsed.push_back({i, std::move(*pattern)});
    }
    return parsed;
}

} // namespace

std::span<const FactoryRow> factoryRows() noexcept
{
    return kRows;
}

std::span<const std::string_view> factoryCategories() noexcept
{
    return kCategories;
}

std::span<const std::string_view> defaultBankTexts() noexcept
{
    return kBank;
}

std::span<const FactoryPattern> factoryPatterns()
{
    // Built once; a function-local static is initialised thread-safely.
    static const std::vector<FactoryPattern> table = parseTable();
    return table;
}

std::string_view factoryNameOf(const Pattern& pattern)
{
    for (const auto& parsed : factoryPatterns())
        if (parsed.pattern == pattern)
            return kRows[parsed.row].name;
    return {};
}

} // namespace vantrel
