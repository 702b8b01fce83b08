// Pattern texts the editing tests and the benchmark share.
#pragma once

namespace vantrel::test
{

/** A busy one-bar pattern of 20 blocks in all three lanes, with curves and chances. */
inline constexpr const char* kTwentyBlocks =
    "1bar|0+2:repeat:1/16,0+4:mute:gate16,0+4:filter:lpdown,2+2:half:tape,4+2:reverse:normal,"
    "4+4:mute:trance1?50,4+1:filter:crush4%70,5+3:filterdrawn:0~0/192~192#hpup,6+1:repeat:1/32,"
    "7+1:scratch:1/16,8+3:stop:tape,8+2:mute:pump,8+8:filter:wob8%50,10+2:drawn:0~192/96~0~20/"
    "192~192#fadeout,"
    "11+1:reverse:double,12+2:start:tape,12+2:mute:fadeout,14+1:repeat:1/64?4/4,14+2:mute:silent?50,"
    "15+1:custom:0~0/96~96/96~0/192~96@24#repeat";

} // namespace vantrel::test
