// The factory table. Texts are canonical: parsing and serialising one gives it back.
#include "ui/model/FactoryPatterns.h"

#include "ui/model/PatternText.h"

#include <array>
#include <vector>

namespace vantrel
{
namespace
{

// Eighteen category names in display order. Each row's third field holds a category name, and the
// twelfth row has an empty one.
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
    {"Half time, then stop", "1bar|0+8:half:tape,8+8:stop:tape", "Half time"}, // 13
    {"Half time into stutter", "1bar|0+16:half:tape;1bar|12+2:repeat:1/16,14+2:repeat:1/32", "Half time"}, // 14
    {"Half time, fill every 4", "1bar|0+12:half:tape,12+2:repeat:1/16?4/4,14+2:repeat:1/32?4/4", "Half time"}, // 15
    {"Half time on 2 and 4", "1bar|4+4:half:tape,12+4:half:tape", "Half time"}, // 16
    {"Half time, rewind", "1bar|0+12:half:tape,12+4:reverse:double", "Half time"}, // 17
    {"Half time, stop, 2 bars", "2bars|0+12:half:tape,12+4:stop:tape", "Half time"}, // 18
    {"Half time, brake into 1", "1bar|0+12:half:tape,12+4:stop:brake", "Half time"}, // 19
    {"Muffled half time", "1bar|0+16:half:tape,0+16:filter:lp", "Half time"}, // 20
    {"Stepped slowdown", "1bar|0+4:half:3/4,4+4:half:2/3,8+4:half:tape,12+4:half:quarter", "Speed"}, // 21
    {"Slow down, catch up", "1bar|0+16:custom:0~0/48~0/120~36/192~0#half-g16", "Speed"}, // 22
    {"Pitch steps down, half bar", "half|4+4:half:3/4,8+4:half:2/3,12+4:half:tape", "Speed"}, // 23
    {"Pitch steps up", "1bar|8+2:half:1.12,10+2:half:1.26,12+2:half:1.5,14+2:half:double", "Speed"}, // 24
    {"Fifth down, then stop", "1bar|0+12:half:2/3,12+4:stop:tape", "Speed"}, // 25
    {"Slow, then fast, 2 bars", "2bars|0+16:custom:0~0/96~48/192~0#half-g8", "Speed"}, // 26
    {"Double-time build", "2bars|8+4:half:double,12+2:half:double,14+1:half:double,15+1:half:double", "Speed"}, // 27
    {"Stretched backbeats", "1bar|4+4:half:quarter-k,12+4:half:quarter-k", "Speed"}, // 28
    {"Tresillo repeat", "1bar|8+8:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat", "Zovuvoz"}, // 29
    {"Offbeat stutters", "1bar|2+2:repeat:1/16T,6+2:repeat:1/32,11+1:repeat:1/32,14+2:repeat:1/16", "Zovuvoz"}, // 30
    {"Gallop stutter", "1bar|8+8:custom:0~0/96~0/96~96/144~96/144~144/192~144@48#repeat", "Zovuvoz"}, // 31
    {"Beat repeat 1/2, roll out", "1bar|0+12:repeat:1/2,12+2:repeat:1/16,14+2:repeat:1/32", "Zovuvoz"}, // 32
    {"Repeat 1/4, triplet end", "1bar|0+12:repeat:1/4,12+4:repeat:1/16T", "Zovuvoz"}, // 33
    {"Zovuvoz call and response", "2bars|6+2:repeat:1/16,14+2:repeat:1/16T", "Zovuvoz"}, // 34
    {"Offbeat rolls 1/32", "1bar|2+2:repeat:1/32,6+2:repeat:1/32,10+2:repeat:1/32,14+2:repeat:1/32", "Zovuvoz"}, // 35
    {"1/64 buzz, offbeat 16ths", "1bar|1+1:repeat:1/64,3+1:repeat:1/64,5+1:repeat:1/64,7+1:repeat:1/64,9+1:repeat:1/64,11+1:repeat:1/64,13+1:repeat:1/64,15+1:repeat:1/64", "Zovuvoz"}, // 36
    {"Swing repeat, roll out", "1bar|8+6:custom:0~0/144~0/144~144/192~144@48#repeat,14+2:repeat:1/32", "Zovuvoz"}, // 37
    {"Snap repeats on 2 and 4", "1bar|4+4:custom:0~0/48~0/48~48/192~48@48#repeat,12+4:custom:0~0/48~0/48~48/192~48@48#repeat", "Zovuvoz"}, // 38
    {"Accelerating roll, 1 bar", "1bar|0+4:repeat:1/8,4+4:repeat:1/16,8+4:repeat:1/16T,12+2:repeat:1/32,14+2:repeat:1/64", "Builds & fills"}, // 39
    {"Fill every 4 bars", "1bar|12+2:repeat:1/16?4/4,14+1:repeat:1/32?4/4,15+1:repeat:1/64?4/4", "Builds & fills"}, // 40
    {"Fill every 8 bars", "1bar|8+4:repeat:1/8?8/8,12+2:repeat:1/16?8/8,14+2:repeat:1/32?8/8", "Builds & fills"}, // 41
    {"Rhythm roll, speeding up", "1bar|0+16:custom:0~0/48~0/48~48/96~48/96~96/120~96/120~120/144~120/144~144/156~144/156~156/168~156/168~168/180~168/180~180/192~180@192#repeat", "Builds & fills"}, // 42
    {"Accelerating roll, 2 bars", "2bars|0+4:repeat:1/4,4+4:repeat:1/8,8+4:repeat:1/16,12+2:repeat:1/32,14+2:repeat:1/64", "Builds & fills"}, // 43
    {"Snare roll build", "1bar|4+12:custom:0~0/32~0/32~32/64~32/64~64/96~64/96~96/128~96/128~128/144~128/144~144/160~144/160~160/168~160/168~168/176~168/176~176/184~176/184~184/192~184@144#repeat,4+12:filter:hpup", "Builds & fills"}, // 44
    {"Triplet roll build", "2bars|4+4:repeat:1/8T,8+4:repeat:1/16T,8+8:filter:hpup,12+4:repeat:1/32", "Builds & fills"}, // 45
    {"End of 2 bars fill", "2bars|12+2:repeat:1/8,14+1:repeat:1/16,15+1:repeat:1/32", "Builds & fills"}, // 46
    {"Dotted fill into 1/16", "2bars|8+6:repeat:1/8.,14+2:repeat:1/16", "Builds & fills"}, // 47
    {"Roll and drop gap", "1bar|8+4:repeat:1/16,12+2:repeat:1/32,14+2:mute:silent", "Builds & fills"}, // 48
    {"Zovuvoz into tape stop", "1bar|8+2:repeat:1/16,10+2:repeat:1/32,12+4:stop:tape", "Builds & fills"}, // 49
    {"Roll, then brake", "1bar|4+4:repeat:1/16,8+4:repeat:1/32,12+4:stop:brake", "Builds & fills"}, // 50
    {"Roll into turntable stop", "1bar|0+4:repeat:1/8,4+2:repeat:1/16,6+2:repeat:1/32,8+8:stop:turntable", "Builds & fills"}, // 51
    {"Roll, stop, spin back", "1bar|4+2:repeat:1/16,6+2:repeat:1/32,8+4:stop:tape,12+4:start:tape", "Builds & fills"}, // 52
    {"Repeat, then rewind", "1bar|4+8:repeat:1/4,12+4:reverse:double", "Builds & fills"}, // 53
    {"Rewind into roll", "1bar|8+4:reverse:double,12+2:repeat:1/16,14+2:repeat:1/32", "Builds & fills"}, // 54
    {"Gallop into tape stop", "1bar|4+8:custom:0~0/96~0/96~96/144~96/144~144/192~144@48#repeat,12+4:stop:tape", "Builds & fills"}, // 55
    {"Zovuvoz and hold, rising", "1bar|0+16:custom:0~0/24~0/24~24/48~24/48~48/72~48/72~72/96~72/96~96/192~96@96#repeat-r1/2,0+16:filter:hpup", "Builds & fills"}, // 56
    {"Brake, then silence", "1bar|8+4:stop:brake,12+4:mute:silent", "Tape stops & spin ups"}, // 57
    {"Tape hiccup", "1bar|6+1:stop:tape,7+1:start:tape,14+1:stop:tape,15+1:start:tape", "Tape stops & spin ups"}, // 58
    {"Tape stop every 4 bars", "1bar|8+8:stop:tape?4/4", "Tape stops & spin ups"}, // 59
    {"Power-down", "1bar|8+8:stop:turntable,8+8:filter:lpdown", "Tape stops & spin ups"}, // 60
    {"Stop, gap, spin in", "1bar|4+4:stop:tape,8+2:mute:silent,10+6:start:tape", "Tape stops & spin ups"}, // 61
    {"Reversed offbeats", "1bar|2+2:reverse:normal,6+2:reverse:normal,10+2:reverse:normal,14+2:reverse:normal", "Reverse"}, // 62
    {"Reverse swell, then gap", "1bar|8+6:reverse:normal,8+6:mute:fadein,14+2:mute:silent", "Reverse"}, // 63
    {"Reversed 16th offbeats", "1bar|1+1:reverse:normal,3+1:reverse:normal,5+1:reverse:normal,7+1:reverse:normal,9+1:reverse:normal,11+1:reverse:normal,13+1:reverse:normal,15+1:reverse:normal", "Reverse"}, // 64
    {"Rewind every 4 bars", "1bar|12+4:reverse:double?4/4", "Reverse"}, // 65
    {"Slow reverse, fading", "1bar|8+8:reverse:half,8+8:mute:fadeout", "Reverse"}, // 66
    {"Half time, then backwards", "1bar|0+8:half:tape,8+8:reverse:normal", "Reverse"}, // 67
    {"Scratch roll-up", "1bar|0+8:scratch:1/4,8+4:scratch:1/8,12+4:scratch:1/16", "Scratch"}, // 68
    {"Offbeat scratches", "1bar|2+2:scratch:1/8,6+2:scratch:1/8,10+2:scratch:1/8,14+2:scratch:1/8", "Scratch"}, // 69
    {"Gated scratch", "1bar|8+8:scratch:1/4,8+8:mute:gate16", "Scratch"}, // 70
    {"Scratch, then rewind", "1bar|8+4:scratch:1/8,12+4:reverse:double", "Scratch"}, // 71
    {"Scratch into a stop", "1bar|8+4:scratch:1/8,12+4:stop:turntable", "Scratch"}, // 72
    {"Scratch on 1, fill on 4", "1bar|0+4:scratch:1/8,12+2:repeat:1/16,14+2:repeat:1/32", "Scratch"}, // 73
    {"Trance gate into a stop", "1bar|0+12:mute:trance2,12+4:stop:tape", "Gates"}, // 74
    {"Gate build, 2 bars", "2bars|0+4:mute:gate4,4+4:mute:gate8,8+4:mute:gate16,12+4:mute:gate32", "Gates"}, // 75
    {"Gate slow-down", "1bar|0+16:mute:slowdown", "Gates"}, // 76
    {"Gate, filling in", "2bars|1+3:mute:silent,6+2:mute:silent,9+1:mute:silent,11+1:mute:silent,13+1:mute:silent,15+1:mute:silent", "Gates"}, // 77
    {"Trance gate, triplet end", "1bar|0+12:mute:trance1,12+4:mute:gate16t", "Gates"}, // 78
    {"Stabs, then swing", "1bar|0+8:mute:stabs,8+8:mute:swing16", "Gates"}, // 79
    {"Saw into gate", "1bar|0+8:mute:saw8,8+8:mute:gate16", "Gates"}, // 80
    {"Tremolo, copter end", "1bar|0+12:mute:trem16,12+4:mute:copter", "Gates"}, // 81
    {"Gate chops on 2 and 4", "1bar|4+4:mute:gate16,12+4:mute:gate16", "Gates"}, // 82
    {"House gate, fading out", "2bars|0+16:mute:house1;2bars|0+16:mute:fadeout", "Gates"}, // 83
    {"Gate into tremolo", "1bar|0+8:mute:gate16,8+8:mute:trem16", "Gates"}, // 84
    {"Pump, doubling up", "2bars|0+8:mute:pump,8+8:mute:pump8", "Pumps & fades"}, // 85
    {"Pump, 1/8 on beat 4", "1bar|0+12:mute:pump,12+4:mute:pump8", "Pumps & fades"}, // 86
    {"Pump into tape stop", "1bar|0+12:mute:pump,12+4:stop:tape", "Pumps & fades"}, // 87
    {"Pump, gap before 1", "1bar|0+14:mute:pump,14+2:mute:silent", "Pumps & fades"}, // 88
    {"Pump 1/8, swell on 4", "1bar|0+12:mute:pump8,12+4:mute:fadein", "Pumps & fades"}, // 89
    {"Fade out, rewind in", "2bars|0+12:mute:fadeout,12+4:reverse:double", "Pumps & fades"}, // 90
    {"Swell, roll into 1", "1bar|8+8:mute:fadein,12+2:repeat:1/16,14+2:repeat:1/32", "Pumps & fades"}, // 91
    {"Half time, trance gate", "1bar|0+16:half:tape,0+16:mute:trance1", "Layered"}, // 92
    {"Half time, sidechain pump", "1bar|0+16:half:tape,0+16:mute:pump", "Layered"}, // 93
    {"Half time, house gate", "1bar|0+16:half:tape,0+16:mute:house2", "Layered"}, // 94
    {"Wobble half time", "1bar|0+16:half:tape,0+16:filter:wob8", "Layered"}, // 95
    {"Gated beat repeat", "1bar|4+12:repeat:1/4,4+12:mute:gate16", "Layered"}, // 96
    {"Roll, fading in", "1bar|8+4:repeat:1/16,8+8:mute:fadein,12+4:repeat:1/32", "Layered"}, // 97
    {"Echo-out repeat", "1bar|4+12:repeat:1/8.,4+12:mute:fadeout,4+12:filter:lpdown", "Layered"}, // 98
    {"Zovuvoz fill, fading out", "1bar|12+2:repeat:1/16,12+4:mute:fadeout,14+1:repeat:1/32,15+1:repeat:1/64", "Layered"}, // 99
    {"Gated bar, tape stop", "1bar|0+16:mute:gate16,8+8:stop:tape", "Layered"}, // 100
    {"Spin up, trance gate", "1bar|0+8:start:tape,0+16:mute:trance3,0+8:filter:lpup", "Layered"}, // 101
    {"Reverse swell, gated", "1bar|8+8:reverse:normal,8+8:mute:gatein", "Layered"}, // 102
    {"Gated scratch roll", "1bar|8+4:scratch:1/8,8+8:mute:gate32,12+4:scratch:1/16", "Layered"}, // 103
    {"Tresillo bar, pumped", "1bar|0+16:custom:0~0/36~0/36~36/72~36/72~72/108~72/108~108/144~108/144~144/168~144/168~168/192~168@192#repeat,0+16:mute:pump", "Layered"}, // 104
    {"Zovuvoz and hold, fade out", "1bar|8+8:custom:0~0/24~0/24~24/48~24/48~48/72~48/72~72/96~72/96~96/192~96@96#repeat,8+8:mute:fadeout", "Layered"}, // 105
    {"Glitch chop, half bar", "half|2+1:repeat:1/64,5+2:reverse:double,9+1:mute:silent,12+2:repeat:1/32,14+2:repeat:1/64", "Glitch"}, // 106
    {"Scratch glitch", "1bar|2+1:scratch:1/16,5+1:repeat:1/64,7+1:scratch:1/16,10+2:repeat:1/32,13+1:scratch:1/16,15+1:mute:silent", "Glitch"}, // 107
    {"Glitch edit, 2 bars", "2bars|3+1:repeat:1/32,6+1:reverse:double,7+1:mute:silent,11+1:repeat:1/64,13+1:scratch:1/8,14+2:repeat:1/16T", "Glitch"}, // 108
    {"Tape glitch", "1bar|2+1:stop:tape,3+1:start:tape,7+1:half:quarter,10+1:stop:brake,11+1:start:brake,14+2:half:tape", "Glitch"}, // 109
    {"Glitch fill, beat 4", "1bar|12+1:repeat:1/64,13+1:reverse:double,14+1:repeat:1/32,15+1:scratch:1/16", "Glitch"}, // 110
    {"Micro stutters", "1bar|30t+6t:repeat:1/64,66t+6t:repeat:1/64?75,102t+6t:repeat:1/64,138t+6t:repeat:1/64?75,174t+18t:repeat:1/64", "Glitch"}, // 111
    {"Reverse flicker", "1bar|1+1:reverse:normal,3+1:reverse:double,6+1:reverse:normal,9+1:reverse:double,11+1:reverse:normal,14+1:reverse:normal,15+1:reverse:double", "Glitch"}, // 112
    {"Skipping CD", "3beats|0+4:repeat:1/16T,8+8:repeat:1/32-r1/8", "Glitch"}, // 113
    {"Brake glitch", "1bar|3+1:stop:brake,7+1:stop:brake,10+2:stop:brake,14+1:stop:brake,15+1:repeat:1/64", "Glitch"}, // 114
    {"Gated glitch, 2 bars", "2bars|0+16:mute:short16,2+1:repeat:1/64,5+1:reverse:double,9+2:repeat:1/32,12+1:scratch:1/16,14+2:repeat:1/16T", "Glitch"}, // 115
    {"Random glitch", "1bar|2+1:repeat:1/64?50,5+1:reverse:double?50,7+1:mute:silent?50,10+2:repeat:1/32?50,13+1:scratch:1/16?50,14+2:repeat:1/16T?50", "Glitch"}, // 116
    {"Rhythm glitch", "1bar|0+4:custom:0~0/96~0/96~96/144~96/144~144/192~144@24#repeat,6+2:reverse:double,8+4:custom:0~0/48~0/48~48/192~48@24#repeat,14+2:repeat:1/64", "Glitch"}, // 117
    {"Trap hat rolls", "1bar|2+2:repeat:1/32,6+1:repeat:1/16T,7+1:repeat:1/64,10+2:repeat:1/16T,13+1:repeat:1/32,14+2:repeat:1/64", "Trap & hip hop"}, // 118
    {"Half-time switch-up", "2bars|8+8:half:tape", "Trap & hip hop"}, // 119
    {"Triplet flow stutter", "1bar|2+2:repeat:1/16T,6+2:repeat:1/16T,8+4:repeat:1/8T,14+2:repeat:1/16T", "Trap & hip hop"}, // 120
    {"Slowed and chopped", "1bar|0+16:half:0.8;1bar|3+1:mute:silent,6+2:repeat:1/16,11+1:mute:silent,14+2:repeat:1/32", "Trap & hip hop"}, // 121
    {"Boom bap chop", "1bar|0+16:mute:swing16,8+4:repeat:1/8,14+2:repeat:1/16", "Trap & hip hop"}, // 122
    {"Triplet rolls, bar 2", "2bars|9+1:repeat:1/16T,11+1:repeat:1/16T,12+2:repeat:1/8T,14+2:repeat:1/16T", "Trap & hip hop"}, // 123
    {"Chopped and screwed", "2bars|0+16:half:2/3;2bars|6+2:repeat:1/8,12+4:repeat:1/4", "Trap & hip hop"}, // 124
    {"Drill stutter", "1bar|2+2:repeat:1/16T,7+1:repeat:1/32,10+2:repeat:1/16T,12+1:mute:silent,14+2:repeat:1/32?50", "Trap & hip hop"}, // 125
    {"Beat switch, gap and stop", "2bars|10+2:mute:silent,12+4:stop:brake", "Trap & hip hop"}, // 126
    {"Scratch hook, beat 4", "1bar|12+2:scratch:1/8,14+2:scratch:1/16", "Trap & hip hop"}, // 127
    {"Half time, short-long-long", "1bar|0+16:half:tape;1bar|8+8:custom:0~0/48~0/48~48/120~48/120~120/192~120@96#repeat", "Trap & hip hop"}, // 128
    {"Half-time drop, stops", "2bars|0+6:half:tape,6+2:stop:tape,8+6:half:tape,14+2:stop:brake", "Dubstep & bass"}, // 129
    {"Wobble gate", "1bar|0+16:mute:gate8,0+16:filter:wob8", "Dubstep & bass"}, // 130
    {"Riddim triplet chop", "1bar|0+16:mute:gate8t,4+4:repeat:1/8T,12+4:repeat:1/8T", "Dubstep & bass"}, // 131
    {"Half time, sub dive", "1bar|0+8:half:tape,8+4:half:quarter,8+8:filter:lpdown,12+4:stop:tape", "Dubstep & bass"}, // 132
    {"Growl flip chop", "1bar|0+2:repeat:1/16,0+16:filter:wob16,2+2:reverse:normal,4+2:repeat:1/32,6+2:reverse:double,8+3:repeat:1/16T,11+1:mute:silent,12+2:reverse:normal,14+2:repeat:1/32", "Dubstep & bass"}, // 133
    {"Half-time wobble", "2bars|0+16:half:tape,0+16:filter:wob8t", "Dubstep & bass"}, // 134
    {"Riddim triplet gate", "1bar|0+12:mute:gate8t,0+16:filter:wob8t,12+4:mute:gate16t", "Dubstep & bass"}, // 135
    {"Drop brake, rewind", "1bar|8+4:stop:brake,12+4:reverse:double", "Dubstep & bass"}, // 136
    {"Sub dive, gap", "1bar|8+6:stop:tape,8+6:filter:lpdown,14+2:mute:silent", "Dubstep & bass"}, // 137
    {"Saw chop, half time", "1bar|0+16:half:tape,0+16:mute:saw8", "Dubstep & bass"}, // 138
    {"Half time, filter wobble", "1bar|0+16:half:tape,0+8:filter:wob4,8+8:filter:wob16", "Dubstep & bass"}, // 139
    {"Slow tresillo wobble", "1bar|0+16:custom:0~0/72~0/72~72/144~72/144~144/192~144@192#repeat,0+16:filterdrawn:0~176~-20/72~64/72~176~-20/144~64/144~176~-20/192~64#lpdown", "Dubstep & bass"}, // 140
    {"Break chop edit", "1bar|2+2:repeat:1/16,6+1:mute:silent,7+1:reverse:normal,10+2:repeat:1/32,13+1:mute:silent,14+2:repeat:1/16", "Drum & bass"}, // 141
    {"Halftime with roll", "2bars|0+16:half:tape;2bars|12+2:repeat:1/16T,14+2:repeat:1/32", "Drum & bass"}, // 142
    {"Jungle edit, 2 bars", "2bars|3+1:repeat:1/32,5+1:reverse:normal,7+1:repeat:1/16T,10+2:repeat:1/16,12+1:mute:silent,13+1:scratch:1/16,14+2:repeat:1/32", "Drum & bass"}, // 143
    {"Rewind and reload", "2bars|8+4:reverse:double,12+2:mute:silent,14+2:start:turntable", "Drum & bass"}, // 144
    {"Dotted break shuffle", "1bar|0+6:repeat:1/8.,6+6:repeat:1/8.,12+4:repeat:1/16", "Drum & bass"}, // 145
    {"Amen chop shuffle", "1bar|0+16:custom:0~0/72~0/72~48/96~48/96~0/120~0/120~72/144~72/144~144/168~144/168~72/192~72", "Drum & bass"}, // 146
    {"Two-step roll", "1bar|6+2:repeat:1/16,14+1:repeat:1/32,15+1:repeat:1/64", "Drum & bass"}, // 147
    {"Halftime, reverse snare", "1bar|0+6:half:tape,6+2:reverse:normal,8+8:half:tape", "Drum & bass"}, // 148
    {"Break stutter, bar 2", "2bars|9+1:repeat:1/32,11+1:repeat:1/16,12+2:repeat:1/16T,14+2:repeat:1/32", "Drum & bass"}, // 149
    {"Gated break, rolls", "1bar|0+16:mute:short16,6+2:repeat:1/32,14+2:repeat:1/32", "Drum & bass"}, // 150
    {"Long-short-short, rewind", "1bar|0+12:custom:0~0/96~0/96~96/144~96/144~144/192~144@96#repeat-r1/2,12+4:reverse:double", "Drum & bass"}, // 151
    {"Pump, stutter fill", "1bar|0+16:mute:pump,12+2:repeat:1/16,14+2:repeat:1/32", "House & EDM"}, // 152
    {"Build, gate to roll", "2bars|0+8:mute:gate8,8+4:mute:gate16,8+8:filter:hpup,12+2:repeat:1/16,14+2:repeat:1/32", "House & EDM"}, // 153
    {"Pump, 3-3-2", "1bar|0+16:drawn:0~0~-20/56~192/72~192/72~0~-20/128~192/144~192/144~0~-20/176~192/192~192@96", "House & EDM"}, // 154
    {"Speed-up, gap before 1", "1bar|0+14:custom:0~0/48~36/96~60/144~72/192~72#half-g16,14+2:mute:silent", "House & EDM"}, // 155
    {"Vocal chop, pitched up", "1bar|2+2:half:1.5,4+1:mute:silent,6+2:half:double,10+2:half:1.5,12+1:mute:silent,14+2:half:double", "House & EDM"}, // 156
    {"House gate, fill", "1bar|0+12:mute:house2,12+2:repeat:1/16,14+2:repeat:1/32", "House & EDM"}, // 157
    {"Sidechain, roll on 4", "1bar|0+12:mute:pump,12+4:repeat:1/32", "House & EDM"}, // 158
    {"Snare roll, 2 bars", "2bars|0+16:custom:0~0/48~0/48~24/72~24/72~48/96~48/96~72/120~72/120~96/132~96/132~108/144~108/144~120/156~120/156~132/168~132/168~144/174~144/174~150/180~150/180~156/186~156/186~162/192~162@384#repeat,8+8:filter:hpup", "House & EDM"}, // 159
    {"Trance gate, fill", "2bars|0+14:mute:trance4,14+1:repeat:1/16,15+1:repeat:1/32", "House & EDM"}, // 160
    {"Gate riser, 2 bars", "2bars|0+16:mute:speedup,8+8:filter:hpup,14+2:repeat:1/32", "House & EDM"}, // 161
    {"Half-time tease, spin in", "2bars|0+12:half:tape,12+4:start:tape", "House & EDM"}, // 162
    {"Gallop chop, sidechain", "1bar|0+16:custom:0~0/96~0/96~96/144~96/144~144/192~144@48#repeat-r1/4,0+16:mute:pump", "House & EDM"}, // 163
    {"Tape wow, offbeats", "1bar|2+2:custom:0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@24!8,6+2:custom:0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@24!8,10+2:custom:0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@24!8,14+2:custom:0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@24!8", "Lo-fi"}, // 164
    {"Gentle stop, fade back in", "2bars|4+4:stop:tape,8+8:mute:fadein", "Lo-fi"}, // 165
    {"Lazy snare drag", "1bar|3+3:custom:0~0/64~384/192~384!30#custom-k,11+3:custom:0~0/64~384/192~384!30#custom-k", "Lo-fi"}, // 166
    {"Tape flutter", "half|1+1:half:3/4,3+1:half:3/4,5+1:half:3/4,7+1:half:3/4,9+1:half:3/4,11+1:half:3/4,13+1:half:3/4,15+1:half:3/4", "Lo-fi"}, // 167
    {"Soft duck, sagging end", "1bar|0+16:mute:level75,12+4:custom:0~0/64~0/192~64#half-g16", "Lo-fi"}, // 168
    {"Tape warble", "1bar|0+16:custom:0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@48!6", "Lo-fi"}, // 169
    {"Vinyl stop, every bar", "1bar|12+4:stop:turntable", "Lo-fi"}, // 170
    {"Sleepy half time", "1bar|0+16:half:tape,0+16:mute:level75,0+16:filter:lp%50", "Lo-fi"}, // 171
    {"Lazy swing chop", "1bar|0+16:custom:0~0/144~0/144~144/192~144@48#repeat-r1/4,0+16:filter:lp%40", "Lo-fi"}, // 172
    {"Brake and breathe", "1bar|4+4:stop:brake,8+4:mute:silent,12+4:mute:fadein", "Lo-fi"}, // 173
    {"Tresillo, lo-fi crush", "1bar|0+16:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat,0+16:filter:lofi", "Lo-fi"}, // 174
    {"8-bit stutter", "1bar|8+4:repeat:1/16,8+8:filter:crush8,12+4:repeat:1/32", "Filters & crush"}, // 175
    {"Driven half time", "1bar|0+16:half:tape,0+16:filter:drive", "Filters & crush"}, // 176
    {"Destroyed stutter end", "1bar|12+2:repeat:1/16,12+4:filter:destroy,14+2:repeat:1/32", "Filters & crush"}, // 177
    {"Telephone break, roll", "1bar|0+12:filter:phone,12+2:repeat:1/16,14+2:repeat:1/32", "Filters & crush"}, // 178
    {"Muffled, opening into 1", "2bars|0+16:filterdrawn:0~94/96~94~20/192~192#lp", "Filters & crush"}, // 179
    {"Destroy riser", "2bars|0+16:filter:destroyup,8+4:repeat:1/8,12+2:repeat:1/16,14+2:repeat:1/32", "Filters & crush"}, // 180
    {"Filtered rewind", "1bar|8+8:reverse:double,8+8:filter:bpup", "Filters & crush"}, // 181
    {"Lo-fi tape stop", "1bar|8+8:stop:tape,8+8:filter:crushdown", "Filters & crush"}, // 182
    {"Fade-in riser", "2bars|0+16:mute:fadein,0+16:filter:lpup", "Transitions"}, // 183
    {"Stop, then rewind", "2bars|8+4:stop:tape,12+4:reverse:double", "Transitions"}, // 184
    {"Wind down, 2 bars", "2bars|0+16:custom:0~0/48~0/96~12/144~36/192~72#half-g16,8+8:filter:lpdown", "Transitions"}, // 185
    {"Sink into the drop", "2bars|8+8:custom:0~0/48~0/96~24/144~60/192~108#half-g16,8+8:filter:lpdown", "Transitions"}, // 186
    {"Half time, fade out", "2bars|0+16:half:tape,0+16:mute:fadeout", "Transitions"}, // 187
    {"Gate out, half time", "2bars|0+16:half:tape,0+16:mute:gatefade", "Transitions"}, // 188
    {"Zovuvoz into silence", "1bar|8+2:repeat:1/16,10+2:repeat:1/32,12+4:mute:silent", "Transitions"}, // 189
    {"Swell in, half time", "2bars|0+8:reverse:normal,0+8:mute:fadein,8+8:half:tape", "Transitions"}, // 190
    {"Tape stop, then gap", "2bars|8+6:stop:tape,14+2:mute:silent", "Transitions"}, // 191
    {"Drop out, spin in", "2bars|0+12:mute:silent,12+4:start:tape", "Transitions"}, // 192
    {"Rhythm roll, slowing down", "1bar|0+16:custom:0~0/12~0/12~12/24~12/24~24/36~24/36~36/48~36/48~48/72~48/72~72/96~72/96~96/144~96/144~144/192~144@192#repeat,8+8:filter:lpdown", "Transitions"}, // 193
}};
// clang-format on

constexpr std::size_t kBankSize = 12;

// Copies the texts of the first kBankSize rows at compile time, so reordering the start of kRows
// changes the default bank. The views point at string literals and stay valid for the whole
// program.
constexpr std::array<std::string_view, kBankSize> makeBank()
{
    std::array<std::string_view, kBankSize> bank{};
    for (std::size_t i = 0; i < kBankSize; ++i)
        bank[i] = kRows[i].text;
    return bank;
}

// Evaluated as a constant, so the default bank needs no start-up work.
constexpr std::array<std::string_view, kBankSize> kBank = makeBank();

// Pairs a row's name, a view into the static table, with its parsed pattern, so that lookups
// compare patterns rather than texts.
struct ParsedRow
{
    std::string_view name;
    Pattern pattern;
};

// Rows whose text fails to parse are skipped without notice, so factoryNameOf can never return
// their names. The reserve covers the whole table up front.
std::vector<ParsedRow> parseTable()
{
    std::vector<ParsedRow> parsed;
    parsed.reserve(kRows.size());
    for (const auto& row : kRows)
        if (auto pattern = parsePattern(row.text))
            parsed.push_back({row.name, std::move(*pattern)});
    return parsed;
}

} // namespace

// Returns a span over the static table in table order, so the default-bank rows come first. The
// span stays valid for the whole program.
std::span<const FactoryRow> factoryRows() noexcept
{
    return kRows;
}

// Returns a span over the static category list, valid for the whole program.
std::span<const std::string_view> factoryCategories() noexcept
{
    return kCategories;
}

// Returns a span over the compile-time bank of the first kBankSize row texts.
std::span<const std::string_view> defaultBankTexts() noexcept
{
    return kBank;
}

std::string_view factoryNameOf(const Pattern& pattern)
{
    // Built once; a function-local static is initialised thread-safely.
    static const std::vector<ParsedRow> table = parseTable();
    // Searches linearly through the parsed rows and compares whole patterns, so two texts that
    // parse to equal patterns share a name. When several rows match, the first in table order
    // wins.
    for (const auto& row : table)
        if (row.pattern == pattern)
            return row.name;
    // A pattern that matches no factory row gets an empty view.
    return {};
}

} // namespace vantrel
