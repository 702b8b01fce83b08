// The catalog as one JSON document: the web page builds every menu and tool row from it.
#include "ui/model/Catalog.h"
#include "ui/model/Clipboard.h"
#include "ui/model/FactoryPatterns.h"
#include "ui/model/HostParams.h"
#include "ui/model/Pattern.h"
#include "ui/model/PatternText.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vantrel::catalog
{
namespace
{

using Json = nlohmann::ordered_json;

// The tools the user draws with come first in the tool order; the rest are shapes
// blocks turn into when edited by hand.
constexpr std::size_t kToolCount = 10;

// Re-serialises the text so the page gets it in the form serialisePattern() writes. A text that
// fails to parse becomes an empty string rather than an error.
std::string canonical(std::string_view text)
{
    auto pattern = parsePattern(text);
    return pattern ? serialisePattern(*pattern) : std::string{};
}

Json modeJson(int index, bool tool)
{
    const ModeInfo& info = mode(index);
    Json variants = Json::array();
    for (int v = 0; v < variantCount(index); ++v)
        variants.push_back({{"id", variantId(index, v)},
                            {"label", variantLabel(index, v)},
                            {"group", variantGroup(index, v)}});
    Json entry;
    entry["id"] = info.id;
    // Only the JSON label changes: the table keeps "Normal", but the page shows this mode as the
    // Erase tool.
    entry["label"] = index == modeNormal ? std::string_view{"Erase"} : info.label;
    entry["tool"] = tool;
    entry["lane"] = info.lane;
    entry["caption"] = info.caption;
    entry["help"] = info.help;
    entry["defaultVariant"] = info.defaultVariant;
    entry["variants"] = std::move(variants);
    return entry;
}

Json namedTexts(std::span<const NamedText> list, bool withSpeeds)
{
    Json out = Json::array();
    for (const auto& item : list)
    {
        Json entry;
        entry["name"] = item.name;
        entry["text"] = item.text;
        // When speeds are not asked for, the key is left out entirely rather than written as "".
        if (withSpeeds)
            entry["speeds"] = item.speeds;
        out.push_back(std::move(entry));
    }
    return out;
}

std::string buildCatalogJson()
{
    // ordered_json keeps keys in insertion order, so the order of the assignments below is the key
    // order of the dumped text.
    Json doc;
    doc["steps"] = kSteps;
    doc["ticksPerStep"] = kTicksPerStep;
    doc["slots"] = kSlots;

    Json modes = Json::array();
    const auto order = toolOrder();
    // Modes follow toolOrder(), and position sets the tool flag. The first kToolCount entries, up
    // to normal, are tools; drawn and filterdrawn are not.
    for (std::size_t i = 0; i < order.size(); ++i)
        modes.push_back(modeJson(order[i], i < kToolCount));
    doc["modes"] = std::move(modes);

    // Named lengths are whole beats, so the integer is what "%.6g" would print.
    Json lengthList = Json::array();
    for (const auto& length : lengths())
        lengthList.push_back({{"id", length.id}, {"label", length.label}, {"beats", length.beats}});
    doc["lengths"] = std::move(lengthList);

    Json categories = Json::array();
    for (auto category : factoryCategories())
        categories.push_back(category);
    doc["categories"] = std::move(categories);

    Json patterns = Json::array();
    for (const auto& row : factoryRows())
        patterns.push_back({{"name", row.name}, {"text", canonical(row.text)}, {"category", row.category}});
    doc["patterns"] = std::move(patterns);

    doc["curves"] = namedTexts(presetCurves(), false);
    doc["rhythms"] = namedTexts(rhythms(), false);
    doc["glides"] = namedTexts(glides(), true);

    doc["curveUnit"] = kCurveUnit;
    doc["curveMaxLag"] = kCurveMaxLag;
    doc["curveMaxPoints"] = kMaxPoints;
    doc["curveFitPoints"] = kCurveFitPoints;
    doc["curveCycleUnit"] = kCurveCycleUnit;
    doc["clipboardPrefix"] = std::string(kClipboardPrefix);

    // Parsed so that params is nested as JSON rather than stored as one quoted string. Malformed
    // text from paramsJson() makes Json::parse throw here.
    doc["params"] = Json::parse(hostparams::paramsJson());

    Json bank = Json::array();
    for (auto text : defaultBankTexts())
        bank.push_back(canonical(text));
    doc["bank"] = std::move(bank);
    doc["defaultChain"] = std::string(kDefaultChain);

    return doc.dump();
}

} // namespace

std::string catalogJson()
{
    // Constant data: assemble it once.
    static const std::string json = buildCatalogJson();
    // The static is built once, on the first call, and C++ makes that initialisation thread-safe.
    // Each call then returns a copy of the finished string.
    return json;
}

} // namespace vantrel::catalog
