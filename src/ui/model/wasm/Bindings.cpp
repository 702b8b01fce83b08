// The model's functions as the web page calls them, exported from the WebAssembly module
// `DezozedOzore` with embind (linked with --bind): texts are JavaScript strings and
// numbers JavaScript numbers, so the page calls them as plain functions, for example
// `module.parse(text)` or `module.paint(text, 96, 144, "repeat", 4)`.
// This file lives apart from the model's sources so only the WebAssembly build compiles it.
#include "ui/model/BlockDrawings.h"
#include "ui/model/Catalog.h"
#include "ui/model/CurveEdit.h"
#include "ui/model/CurvesFromPresets.h"
#include "ui/model/EditOperations.h"
#include "ui/model/PageJson.h"
#include "ui/model/RandomPatterns.h"
#include "ui/model/ShapeEdit.h"

#include <emscripten/bind.h>

#include <string>
#include <string_view>

namespace
{

// embind passes texts as std::string: a model function's string_view parameters are
// taken as std::string and everything else as it is.
template <typename T> struct Param
{
    using type = T;
};
template <> struct Param<std::string_view>
{
    using type = const std::string&;
};

template <auto F> struct Export;
template <typename... A, std::string (*F)(A...)> struct Export<F>
{
    static std::string call(typename Param<A>::type... args) { return F(args...); }
};

template <auto F> void bind(const char* name)
{
    emscripten::function(name, &Export<F>::call);
}

std::string catalogDocument()
{
    return vantrel::catalog::catalogJson();
}

} // namespace

EMSCRIPTEN_BINDINGS(vantrel_model)
{
    using namespace vantrel;
    emscripten::function("catalog", &catalogDocument);
    bind<&pageParse>("parse");
    bind<&pageParseSnippet>("parseSnippet");
    bind<&erase>("erase");
    bind<&paint>("paint");
    bind<&paintCustom>("paintCustom");
    bind<&slice>("slice");
    bind<&resize>("resize");
    bind<&lift>("lift");
    bind<&stamp>("stamp");
    bind<&setLength>("setLength");
    bind<&setVariant>("setVariant");
    bind<&setChance>("setChance");
    bind<&setWet>("setWet");
    bind<&setRefresh>("setRefresh");
    bind<&setSpeed>("setSpeed");
    bind<&setCurve>("setCurve");
    bind<&setDrawn>("setDrawn");
    bind<&customFrom>("customFrom");
    bind<&curveFrom>("curveFrom");
    bind<&drawnFrom>("drawnFrom");
    bind<&filterDrawnFrom>("filterDrawnFrom");
    bind<&fitDrawn>("fitDrawn");
    bind<&dice>("dice");
    bind<&vary>("vary");
    bind<&glyph>("glyph");
    bind<&timeline>("timeline");
    bind<&shapeOf>("shapeOf");
    bind<&setShape>("setShape");
    bind<&movePoints>("movePoints");
    bind<&addPoint>("addPoint");
    bind<&deletePoints>("deletePoints");
    bind<&bendLine>("bendLine");
    bind<&setSpan>("setSpan");
    bind<&setCurveOption>("setCurveOption");
    bind<&bakeRepeats>("bakeRepeats");
    bind<&curveJson>("curveJson");
}
