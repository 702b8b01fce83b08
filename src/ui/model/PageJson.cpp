/*
 * Turns pattern and snippet texts into compact JSON for the web page with nlohmann's ordered_json,
 * so keys print in the order they are set. Both entry points parse, handle a failed parse and
 * write the canonical text plus one object per block from blockJson. blockJson adds curve fields
 * for curve modes and speed fields for Speed blocks. Beats and Speed factors pass through
 * sixDigits so they print as "%.6g" would.
 */
#include "ui/model/PageJson.h"

#include "ui/model/Catalog.h"
#include "ui/model/CurvePool.h"
#include "ui/model/CurveText.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/PatternText.h"
#include "ui/model/Snippet.h"
#include "ui/model/SpeedBlock.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vantrel
{
namespace
{

using Json = nlohmann::ordered_json;

// Rounds to six significant digits, the value "%.6g" shows; whole values become
// integers so that they print without a fraction. The JSON writer prints the shortest
// text that reads back as the same double, which for these values is the "%.6g" text.
Json sixDigits(double value)
{
    if (!std::isfinite(value))
        return nullptr;
    if (value != 0.0)
    {
        // exponent is the power of ten of the leading digit, and decimals is the number of places
        // that leaves six significant digits. For example, 1.2345678 has exponent 0 and rounds at
        // 5 places to 1.23457, while 1234567.8 has exponent 6 and rounds to tens, giving 1234570.
        // The ±22 bound keeps the scale an exact power of ten; beyond it the value passes
        // unchanged.
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        const int decimals = 5 - exponent;
        if (decimals >= 0 && decimals <= 22)
        {
            const double scale = std::pow(10.0, decimals);
            value = std::round(value * scale) / scale;
        }
        else if (decimals < 0 && decimals >= -22)
        {
            const double scale = std::pow(10.0, -decimals);
            value = std::round(value / scale) * scale;
        }
    }
    // Whole values below 1e15 become integers, so 2.0 prints as "2"; non-finite values were
    // already turned into null above.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return static_cast<std::int64_t>(value);
    return value;
}

std::string dump(const Json& json)
{
    // Writes compact output with non-ASCII escaped, and replaces invalid UTF-8 instead of throwing
    // on it.
    return json.dump(-1, ' ', true, Json::error_handler_t::replace);
}

Json blockJson(const Pattern& layer, const Block& b)
{
    Json j;
    j["start"] = b.start;
    j["length"] = b.length;
    // A mode index outside the table is shown with Repeat's id.
    j["mode"] = catalog::mode(b.mode < modeCount ? int{b.mode} : int{modeRepeat}).id;
    j["variant"] = b.variant;
    j["lane"] = laneOf(b.mode);
    j["chance"] = b.chance;
    j["wet"] = b.wet;
    j["refresh"] = b.refresh;
    if (isCurveMode(b.mode))
    {
        const Curve& curve = blockCurve(layer, b);
        j["curve"] = serialiseCurve(curve);
        if (b.mode == modeCustom)
        {
            // from and shape each hold a mode or variant plus one, with 0 for none, which show as
            // an empty id and as -1.
            j["from"] = curve.from != 0 && curve.from <= modeCount ? catalog::mode(curve.from - 1).id
                                                                   : std::string_view{};
            j["keep"] = curve.keep != 0;
        }
        if (b.mode == modeDrawn)
            j["shape"] = curve.shape != 0 ? curve.shape - 1 : -1;
    }
    if (b.mode == modeHalf)
    {
        j["speed"] = sixDigits(speedFactor(b));
        j["keep"] = speedKeepsPitch(b);
        j["typed"] = b.speed != 0;
    }
    return j;
}

Json blocksJson(const Pattern& layer)
{
    Json blocks = Json::array();
    for (int i = 0; i < layer.blockCount; ++i)
        blocks.push_back(blockJson(layer, layer.blocks[static_cast<std::size_t>(i)]));
    return blocks;
}

} // namespace

std::string formatSixDigits(double value)
{
    return sixDigits(value).dump();
}

std::string pageParse(std::string_view text)
{
    auto pattern = parsePattern(text);
    // An unreadable text shows as a default Pattern. Of the fields below, only "text" covers
    // further layers.
    if (!pattern)
        pattern.emplace();
    Json j;
    j["text"] = serialisePattern(*pattern);
    j["length"] = layerLengthText(*pattern);
    j["beats"] = sixDigits(pattern->beats());
    auto name = factoryNameOf(*pattern);
    if (name.empty())
        name = pattern->blockCount > 0 ? "Custom" : "Empty";
    j["name"] = name;
    j["blocks"] = blocksJson(*pattern);
    return dump(j);
}

std::string pageParseSnippet(std::string_view text)
{
    const auto snippet = parseSnippet(text);
    Json j;
    if (!snippet)
    {
        j["text"] = "";
        return dump(j);
    }
    j["text"] = serialiseSnippet(*snippet);
    j["span"] = snippet->span;
    j["blocks"] = blocksJson(snippet->pattern);
    return dump(j);
}

} // namespace vantrel
