// The model's functions as the web page calls them, exported from the WebAssembly module
// `DezozedOzore` with embind (linked with --bind): texts are JavaScript strings and
// numbers JavaScript numbers, so the page calls them as plain functions, for example
// `module.parse(text)` or `module.paint(text, 96, 144, "repeat", 4)`.
// This file lives apart from the model's sources so only the WebAssembly build compiles it.
#include "ui/model/BlockDrawings.h"
#include "ui/model/Catalog.h"
#include "ui/model/CurvesFromPresets.h"
#include "ui/model/EditOperations.h"
#include "ui/model/PageJson.h"
#include "ui/model/RandomPatterns.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <string>

namespace
{

using Text = const std::string&;

std::string catalog()
{
    return vantrel::catalog::catalogJson();
}

std::string parse(Text text)
{
    return vantrel::pageParse(text);
}

std::string parseSnippet(Text text)
{
    return vantrel::pageParseSnippet(text);
}

// The operations, each taking its texts as std::string for embind.
std::string erase(Text t, int start, int end, int lanes)
{
    return vantrel::erase(t, start, end, lanes);
}
std::string paint(Text t, int start, int end, Text mode, int variant)
{
    return vantrel::paint(t, start, end, mode, variant);
}
std::string paintCustom(Text t, int start, int end, Text curve)
{
    return vantrel::paintCustom(t, start, end, curve);
}
std::string slice(Text t, int tick, int lanes)
{
    return vantrel::slice(t, tick, lanes);
}
std::string resize(Text t, int index, int start, int end)
{
    return vantrel::resize(t, index, start, end);
}
std::string lift(Text t, int start, int end, int lanes)
{
    return vantrel::lift(t, start, end, lanes);
}
std::string stamp(Text t, Text snippet, int at)
{
    return vantrel::stamp(t, snippet, at);
}
std::string setLength(Text t, Text length)
{
    return vantrel::setLength(t, length);
}
std::string setVariant(Text t, int index, int variant)
{
    return vantrel::setVariant(t, index, variant);
}
std::string setChance(Text t, int index, int chance)
{
    return vantrel::setChance(t, index, chance);
}
std::string setWet(Text t, int index, int wet)
{
    return vantrel::setWet(t, index, wet);
}
std::string setRefresh(Text t, int index, int sixteenths)
{
    return vantrel::setRefresh(t, index, sixteenths);
}
std::string setSpeed(Text t, int index, double speed, bool keep)
{
    return vantrel::setSpeed(t, index, speed, keep);
}
std::string setCurve(Text t, int index, Text curve)
{
    return vantrel::setCurve(t, index, curve);
}
std::string setDrawn(Text t, int index, Text curve)
{
    return vantrel::setDrawn(t, index, curve);
}
std::string customFrom(Text mode, int variant, int ticks, Text length)
{
    return vantrel::customFrom(mode, variant, ticks, length);
}
std::string curveFrom(Text mode, int variant, int ticks, Text length)
{
    return vantrel::curveFrom(mode, variant, ticks, length);
}
std::string drawnFrom(int variant, int ticks, Text length)
{
    return vantrel::drawnFrom(variant, ticks, length);
}
std::string filterDrawnFrom(int variant, int ticks, Text length)
{
    return vantrel::filterDrawnFrom(variant, ticks, length);
}
std::string fitDrawn(Text samples, int cycle, int most)
{
    return vantrel::fitDrawn(samples, cycle, most);
}
std::string dice(Text t, Text category, unsigned seed)
{
    return vantrel::dice(t, category, static_cast<std::uint32_t>(seed));
}
std::string vary(Text t, Text category, unsigned seed)
{
    return vantrel::vary(t, category, static_cast<std::uint32_t>(seed));
}
std::string glyph(Text mode, int variant, double beats, int n)
{
    return vantrel::glyph(mode, variant, beats, n);
}
std::string timeline(Text t, int n)
{
    return vantrel::timeline(t, n);
}

} // namespace

EMSCRIPTEN_BINDINGS(vantrel_model)
{
    emscripten::function("catalog", &catalog);
    emscripten::function("parse", &parse);
    emscripten::function("parseSnippet", &parseSnippet);
    emscripten::function("erase", &erase);
    emscripten::function("paint", &paint);
    emscripten::function("paintCustom", &paintCustom);
    emscripten::function("slice", &slice);
    emscripten::function("resize", &resize);
    emscripten::function("lift", &lift);
    emscripten::function("stamp", &stamp);
    emscripten::function("setLength", &setLength);
    emscripten::function("setVariant", &setVariant);
    emscripten::function("setChance", &setChance);
    emscripten::function("setWet", &setWet);
    emscripten::function("setRefresh", &setRefresh);
    emscripten::function("setSpeed", &setSpeed);
    emscripten::function("setCurve", &setCurve);
    emscripten::function("setDrawn", &setDrawn);
    emscripten::function("customFrom", &customFrom);
    emscripten::function("curveFrom", &curveFrom);
    emscripten::function("drawnFrom", &drawnFrom);
    emscripten::function("filterDrawnFrom", &filterDrawnFrom);
    emscripten::function("fitDrawn", &fitDrawn);
    emscripten::function("dice", &dice);
    emscripten::function("vary", &vary);
    emscripten::function("glyph", &glyph);
    emscripten::function("timeline", &timeline);
}
