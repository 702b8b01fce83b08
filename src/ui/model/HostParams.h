// The host parameters as data: ids, names, ranges, defaults and choices in host order.
// The processor builds its parameters from this table; the web page reads the same facts
// (from the processor's parameters in the plug-in, from the catalog in a plain browser).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::hostparams
{

enum class Kind
{
    integer,
    real,
    toggle,
    choice
};

struct Param
{
    const char* id;     // the host's parameter id
    const char* pageId; // the web page's name for it, "" when the page never sets it
    const char* name;   // the name the host shows
    Kind kind;
    float start = 0.0f; // integer and real: the range
    float end = 1.0f;
    float interval = 0.0f;     // real: the step the value snaps to
    float centre = 0.0f;       // real: the value at half travel (the range's skew puts it there)
    float defaultValue = 0.0f; // toggle: 0 or 1; choice: the index
    const char* suffix = "";   // real: what follows the number in the host's text
    int decimals = 0;          // real: the decimals of the host's text
    std::span<const std::string_view> choices{};
};

inline constexpr std::array<std::string_view, 6> kSyncChoices{"Off", "1/16", "1/8", "1/4", "1/2", "1 bar"};
inline constexpr std::array<std::string_view, 3> kBandChoices{"Full", "Highs", "Lows"};
inline constexpr std::array<std::string_view, 4> kHitChoices{"Off", "Low", "Medium", "High"};
inline constexpr std::array<std::string_view, 3> kResampleChoices{"Clean", "Vintage", "Warm"};
inline constexpr std::array<std::string_view, 6> kRefreshChoices{"As Drawn", "Off", "1 Bar",
                                                                 "1/2",      "1/4", "1/8"};

// Host order: a saved project and automation lanes address the parameters by these ids.
inline constexpr std::array<Param, 14> kParams{{
    {"pattern", "", "Pattern", Kind::integer, 1.0f, 12.0f, 1.0f, 0.0f, 1.0f},
    {"mix", "mix", "Mix", Kind::real, 0.0f, 100.0f, 0.1f, 50.0f, 100.0f, "%", 0},
    {"smooth", "smooth", "Smooth", Kind::real, 0.5f, 20.0f, 0.1f, 4.0f, 4.0f, " ms", 1},
    {"midiSelect", "midi", "MIDI Picks Pattern", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
    {"triggerSync", "sync", "Trigger Sync", Kind::choice, 0.0f, 5.0f, 1.0f, 0.0f, 0.0f, "", 0, kSyncChoices},
    {"keyHeld", "held", "Key Held", Kind::toggle, 0.0f, 1.0f, 1.0f},
    {"freeRun", "run", "Play When Stopped", Kind::toggle, 0.0f, 1.0f, 1.0f},
    {"chainOn", "chainOn", "Chain", Kind::toggle, 0.0f, 1.0f, 1.0f},
    {"retrigger", "retrigger", "Retrigger", Kind::toggle, 0.0f, 1.0f, 1.0f},
    {"band", "band", "Band", Kind::choice, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, "", 0, kBandChoices},
    {"bandSplit", "bandSplit", "Band Split", Kind::real, 40.0f, 2000.0f, 1.0f, 250.0f, 200.0f, " Hz", 0},
    {"hitRestart", "hits", "Restart On Hits", Kind::choice, 0.0f, 3.0f, 1.0f, 0.0f, 0.0f, "", 0, kHitChoices},
    {"resample", "resample", "Resample", Kind::choice, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f, "", 0, kResampleChoices},
    {"repeatRefresh", "refreshAll", "Repeat Refresh", Kind::choice, 0.0f, 5.0f, 1.0f, 0.0f, 0.0f, "", 0,
     kRefreshChoices},
}};

/** The parameter with this host id, or nullptr. */
constexpr const Param* find(std::string_view id)
{
    for (const auto& p : kParams)
        if (id == p.id)
            return &p;
    return nullptr;
}

/** The parameter with this page name, or nullptr. */
const Param* findByPageId(std::string_view pageId);

/** The skew that puts a range's centre at the given value: ln 0.5 / ln((centre − start) / (end − start)). */
float skewForCentre(float start, float end, float centre);

/** A real parameter's skew; 1 for the others. */
float skew(const Param& p);

/** The kind's name on the page: "integer", "real", "toggle" or "choice". */
std::string_view kindName(Kind kind);

/** A float as the shortest decimal that reads back as it (0.1f as 0.1), for texts the page reads. */
double shown(float value);

/** The table as a JSON array, one object a parameter: what the web page reads. */
std::string paramsJson();

} // namespace vantrel::hostparams
