// The model's functions as the web page calls them, exported from the WebAssembly module
// `DezozedOzore` with embind (linked with --bind): each takes and returns a JavaScript
// string, so the page calls them as plain functions, for example `module.parse(text)`.
// This file lives apart from the model's sources so only the WebAssembly build compiles it.
#include "ui/model/Catalog.h"
#include "ui/model/PageJson.h"

#include <emscripten/bind.h>

#include <string>

namespace
{

std::string catalog()
{
    return vantrel::catalog::catalogJson();
}

std::string parse(const std::string& text)
{
    return vantrel::pageParse(text);
}

std::string parseSnippet(const std::string& text)
{
    return vantrel::pageParseSnippet(text);
}

} // namespace

EMSCRIPTEN_BINDINGS(vantrel_model)
{
    emscripten::function("catalog", &catalog);
    emscripten::function("parse", &parse);
    emscripten::function("parseSnippet", &parseSnippet);
}
