/*
 * Derives what the web page reads from the parameter table. It offers a lookup by page name and
 * the skew that puts a real range's centre at half travel. paramsJson runs every row through
 * kindName, skew and shown to build one JSON object per parameter.
 */
#include "ui/model/HostParams.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vantrel::hostparams
{

const Param* findByPageId(std::string_view pageId)
{
    // An empty page id never matches, so a row whose pageId is empty, such as pattern, is never
    // found here.
    for (const auto& p : kParams)
        if (!pageId.empty() && pageId == p.pageId)
            return &p;
    return nullptr;
}

float skewForCentre(float start, float end, float centre)
{
    // Mix (0..100, centre 50) gives 1; smooth (0.5..20, centre 4) gives ln 0.5 / ln(3.5 / 19.5),
    // about 0.40.
    return static_cast<float>(std::log(0.5) / std::log((centre - start) / (end - start)));
}

float skew(const Param& p)
{
    return p.kind == Kind::real ? skewForCentre(p.start, p.end, p.centre) : 1.0f;
}

std::string_view kindName(Kind kind)
{
    switch (kind)
    {
    case Kind::integer:
        return "integer";
    case Kind::real:
        return "real";
    case Kind::toggle:
        return "toggle";
    case Kind::choice:
        return "choice";
    }
    // Reached only for a value outside the four enumerators.
    return "real";
}

double shown(float value)
{
    // Nine significant digits always read back as the same float; fewer often do.
    char text[32];
    // 0.1f stops at one digit, giving 0.1 rather than the float's exact 0.10000000149...; a value
    // that needs nine digits leaves the loop holding the nine-digit text.
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return std::strtod(text, nullptr);
}

std::string paramsJson()
{
    auto list = nlohmann::ordered_json::array();
    for (const auto& p : kParams)
    {
        std::string_view label = p.suffix;
        // The suffixes " ms" and " Hz" reach the page as "ms" and "Hz".
        while (!label.empty() && label.front() == ' ')
            label.remove_prefix(1);
        auto choices = nlohmann::ordered_json::array();
        for (auto choice : p.choices)
            choices.push_back(choice);
        // ordered_json keeps insertion order, so each object lists its keys as written here.
        list.push_back({{"id", p.id},
                        {"page", p.pageId},
                        {"name", p.name},
                        {"type", kindName(p.kind)},
                        {"min", shown(p.start)},
                        {"max", shown(p.end)},
                        {"interval", shown(p.interval)},
                        {"skew", shown(skew(p))},
                        {"default", shown(p.defaultValue)},
                        {"label", label},
                        {"choices", std::move(choices)}});
    }
    return list.dump();
}

} // namespace vantrel::hostparams
