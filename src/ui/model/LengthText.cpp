/*
 * Converts layer lengths between typed text, the stored pair of named index and free quarter-beat
 * count, and display labels. parseLength yields quarter beats clamped to 4..128. layerLengthOf
 * maps a count to a named index when a catalog entry's beats match, and to a free length
 * otherwise; parseLayerLength chains the two. appendLayerLength and lengthLabel read a Pattern's
 * fields back into text, and both show an out-of-range named index as index 1.
 */
#include "ui/model/LengthText.h"

#include "ui/model/Catalog.h"
#include "ui/model/TextScan.h"

#include <cmath>

namespace vantrel
{
namespace
{

// A decimal number of digits with at most one "."; at least one digit.
std::optional<double> decimal(std::string_view s) noexcept
{
    // All digits build one integer in whole, and scale grows tenfold for each digit after the
    // point, so "1.25" gives 125 / 100 = 1.25; "5." and ".5" are accepted, while "" and "." hold
    // no digit and are rejected.
    double whole = 0.0;
    double scale = 1.0;
    bool point = false;
    bool anyDigit = false;
    for (char c : s)
    {
        if (c == '.')
        {
            if (point)
                return std::nullopt;
            point = true;
        }
        else if (text::isDigit(c))
        {
            anyDigit = true;
            whole = whole * 10.0 + (c - '0');
            if (point)
                scale *= 10.0;
        }
        else
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    return whole / scale;
}

} // namespace

std::optional<int> parseLength(std::string_view input)
{
    // Works on a copy with spaces dropped and only ASCII A-Z lowercased, so "3 Bars" becomes
    // "3bars".
    std::string s;
    s.reserve(input.size());
    for (char c : input)
    {
        if (c == ' ')
            continue;
        s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    std::size_t n = 0;
    while (n < s.size() && (text::isDigit(s[n]) || s[n] == '.' || s[n] == '/'))
        ++n;
    if (n == 0)
        return std::nullopt;
    const std::string_view number = std::string_view(s).substr(0, n);
    const std::string_view unit = std::string_view(s).substr(n);

    std::optional<double> value;
    // A fraction splits at the first "/", so a second "/" lands in the denominator and fails
    // decimal. "3/4 bar" gives 0.75 bars, which is 3 beats and 12 quarters.
    if (const auto slash = number.find('/'); slash != std::string_view::npos)
    {
        const auto a = decimal(number.substr(0, slash));
        const auto b = decimal(number.substr(slash + 1));
        if (!a || !b || *b <= 0.0)
            return std::nullopt;
        value = *a / *b;
    }
    else
        value = decimal(number);
    if (!value)
        return std::nullopt;

    double beats;
    // An empty unit means bars, so "7" gives 28 beats.
    if (unit == "beat" || unit == "beats" || unit == "b")
        beats = *value;
    else if (unit.empty() || unit == "bar" || unit == "bars")
        beats = *value * 4.0;
    else
        return std::nullopt;
    if (!(beats > 0.0) || !std::isfinite(beats))
        return std::nullopt;
    // Rounds to the nearest quarter beat, then clamps: "1.3beats" gives 5; "0.5beats" gives 2 and
    // becomes 4; "40bars" gives 640 and becomes 128.
    const double quarters = std::round(beats * 4.0);
    return quarters < 4.0 ? 4 : quarters > 128.0 ? 128 : static_cast<int>(quarters);
}

LayerLength layerLengthOf(int quarterBeats) noexcept
{
    const auto named = catalog::lengths();
    for (std::size_t i = 0; i < named.size(); ++i)
        if (named[i].beats * 4 == quarterBeats)
            return {static_cast<std::uint8_t>(i), 0};
    // Without a named match the count is clamped to 4..128, so it is never 0, which would read as
    // a named length; it is stored with index 1.
    const int q = quarterBeats < 4 ? 4 : quarterBeats > 128 ? 128 : quarterBeats;
    return {1, static_cast<std::uint8_t>(q)};
}

std::optional<LayerLength> parseLayerLength(std::string_view s)
{
    const auto named = catalog::lengths();
    for (std::size_t i = 0; i < named.size(); ++i)
        if (named[i].id == s)
            return LayerLength{static_cast<std::uint8_t>(i), 0};
    // Named ids must match exactly. Any other text needs at least one character before "beats" and
    // is read by parseLength, so "1.5beats" gives 6 quarters, which layerLengthOf may still turn
    // into a named index.
    if (s.size() < 6 || !text::endsWith(s, "beats"))
        return std::nullopt;
    const auto quarters = parseLength(s);
    if (!quarters)
        return std::nullopt;
    return layerLengthOf(*quarters);
}

void appendLayerLength(std::string& out, const Pattern& layer)
{
    if (layer.freeLength == 0)
    {
        const auto named = catalog::lengths();
        out += named[layer.length < named.size() ? layer.length : 1].id;
        return;
    }
    // Writes whole beats, then the quarter remainder: 27 quarters give "6" and ".75", written
    // "6.75beats", which parseLayerLength reads back as 27.
    text::appendInt(out, layer.freeLength / 4);
    static constexpr std::string_view kQuarters[] = {"", ".25", ".5", ".75"};
    out += kQuarters[layer.freeLength % 4];
    out += "beats";
}

std::string layerLengthText(const Pattern& layer)
{
    std::string out;
    appendLayerLength(out, layer);
    return out;
}

std::string lengthLabel(const Pattern& layer)
{
    const auto named = catalog::lengths();
    if (layer.freeLength == 0)
        return std::string(named[layer.length < named.size() ? layer.length : 1].label);
    std::string out;
    const int quarters = layer.freeLength;
    // A bar is four beats, 16 quarters: 48 gives "3 bars", 16 gives "1 bar", 6 gives "1.5 beats"
    // and 4 gives "1 beat".
    if (quarters % 16 == 0)
    {
        text::appendInt(out, quarters / 16);
        out += quarters == 16 ? " bar" : " bars";
        return out;
    }
    text::appendInt(out, quarters / 4);
    static constexpr std::string_view kQuarters[] = {"", ".25", ".5", ".75"};
    out += kQuarters[quarters % 4];
    out += quarters == 4 ? " beat" : " beats";
    return out;
}

} // namespace vantrel
