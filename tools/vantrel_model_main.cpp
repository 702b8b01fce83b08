// vantrel-model: the pattern model's text functions on the command line.
//
//   vantrel-model FUNCTION ARG...   prints the function's answer on one line
//   vantrel-model --batch           reads calls from standard input, one a line, the
//                                   function name and its arguments separated by TABs,
//                                   and prints one answer a line
//
// An unknown function or a wrong argument count is a usage error: a message on standard
// error and exit status 2. In batch mode the bad line is named on standard error, its
// answer line is left empty (so answers stay aligned with their calls), the remaining
// lines are still run, and the exit status is 2 at the end.
#include "ui/model/BlockDrawings.h"
#include "ui/model/Catalog.h"
#include "ui/model/CurveEdit.h"
#include "ui/model/CurvesFromPresets.h"
#include "ui/model/EditOperations.h"
#include "ui/model/PageJson.h"
#include "ui/model/PatternText.h"
#include "ui/model/RandomPatterns.h"
#include "ui/model/ShapeEdit.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Args = std::span<const std::string>;

struct Function
{
    std::string_view name;
    std::size_t argCount;
    std::function<std::string(Args)> call;
};

/** The canonical text of a text that `parse` reads, or "" when it does not read it. */
template <auto parse, auto serialise> std::string canonical(Args args)
{
    auto value = parse(args[0]);
    return value ? serialise(*value) : std::string{};
}

/** A decimal integer argument; 0 when the text is none. */
long long integer(const std::string& s)
{
    long long value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

int toInt(const std::string& s)
{
    return static_cast<int>(integer(s));
}

/** A decimal number argument ("0.37", "2"); 0 when the text is none. */
double toDouble(const std::string& s)
{
    return std::strtod(s.c_str(), nullptr);
}

/** A flag argument: "true" or "1" is true. */
bool toBool(const std::string& s)
{
    return s == "true" || s == "1";
}

// One row per model function; further functions are added as rows.
const std::vector<Function>& functions()
{
    using namespace vantrel;
    static const std::vector<Function> table{
        {"parse", 1, [](Args a) { return pageParse(a[0]); }},
        {"parseSnippet", 1, [](Args a) { return pageParseSnippet(a[0]); }},
        {"catalog", 0, [](Args) { return catalog::catalogJson(); }},
        {"serialise", 1, canonical<parsePattern, serialisePattern>},
        {"serialiseCurve", 1, canonical<parseCurve, serialiseCurve>},
        {"serialiseSnippet", 1, canonical<parseSnippet, serialiseSnippet>},
        {"parseLength", 1,
         [](Args a)
         {
             auto q = parseLength(a[0]);
             return q ? std::to_string(*q) : std::string{};
         }},
        {"erase", 4, [](Args a) { return erase(a[0], toInt(a[1]), toInt(a[2]), toInt(a[3])); }},
        {"paint", 5, [](Args a) { return paint(a[0], toInt(a[1]), toInt(a[2]), a[3], toInt(a[4])); }},
        {"paintCustom", 4, [](Args a) { return paintCustom(a[0], toInt(a[1]), toInt(a[2]), a[3]); }},
        {"slice", 3, [](Args a) { return slice(a[0], toInt(a[1]), toInt(a[2])); }},
        {"resize", 4, [](Args a) { return resize(a[0], toInt(a[1]), toInt(a[2]), toInt(a[3])); }},
        {"lift", 4, [](Args a) { return lift(a[0], toInt(a[1]), toInt(a[2]), toInt(a[3])); }},
        {"stamp", 3, [](Args a) { return stamp(a[0], a[1], toInt(a[2])); }},
        {"setLength", 2, [](Args a) { return setLength(a[0], a[1]); }},
        {"setVariant", 3, [](Args a) { return setVariant(a[0], toInt(a[1]), toInt(a[2])); }},
        {"setChance", 3,
         [](Args a) { return setChance(a[0], toInt(a[1]), static_cast<std::int32_t>(integer(a[2]))); }},
        {"setWet", 3, [](Args a) { return setWet(a[0], toInt(a[1]), toInt(a[2])); }},
        {"setRefresh", 3, [](Args a) { return setRefresh(a[0], toInt(a[1]), toInt(a[2])); }},
        {"setSpeed", 4, [](Args a) { return setSpeed(a[0], toInt(a[1]), toDouble(a[2]), toBool(a[3])); }},
        {"setCurve", 3, [](Args a) { return setCurve(a[0], toInt(a[1]), a[2]); }},
        {"setDrawn", 3, [](Args a) { return setDrawn(a[0], toInt(a[1]), a[2]); }},
        {"customFrom", 4, [](Args a) { return customFrom(a[0], toInt(a[1]), toInt(a[2]), a[3]); }},
        {"curveFrom", 4, [](Args a) { return curveFrom(a[0], toInt(a[1]), toInt(a[2]), a[3]); }},
        {"drawnFrom", 3, [](Args a) { return drawnFrom(toInt(a[0]), toInt(a[1]), a[2]); }},
        {"filterDrawnFrom", 3, [](Args a) { return filterDrawnFrom(toInt(a[0]), toInt(a[1]), a[2]); }},
        {"fitDrawn", 3, [](Args a) { return fitDrawn(a[0], toInt(a[1]), toInt(a[2])); }},
        {"glyph", 4, [](Args a) { return glyph(a[0], toInt(a[1]), toDouble(a[2]), toInt(a[3])); }},
        {"blockGlyph", 3, [](Args a) { return blockGlyph(a[0], toInt(a[1]), toInt(a[2])); }},
        {"timeline", 2, [](Args a) { return timeline(a[0], toInt(a[1])); }},
        {"dice", 3, [](Args a) { return dice(a[0], a[1], static_cast<std::uint32_t>(integer(a[2]))); }},
        {"vary", 3, [](Args a) { return vary(a[0], a[1], static_cast<std::uint32_t>(integer(a[2]))); }},
        {"shapeOf", 2, [](Args a) { return shapeOf(a[0], toInt(a[1])); }},
        {"setShape", 5, [](Args a) { return setShape(a[0], toInt(a[1]), toInt(a[2]), toInt(a[3]), a[4]); }},
        {"movePoints", 5, [](Args a) { return movePoints(a[0], a[1], a[2], toInt(a[3]), toInt(a[4])); }},
        {"addPoint", 4, [](Args a) { return addPoint(a[0], a[1], toInt(a[2]), toInt(a[3])); }},
        {"deletePoints", 2, [](Args a) { return deletePoints(a[0], a[1]); }},
        {"bendLine", 3, [](Args a) { return bendLine(a[0], toInt(a[1]), toInt(a[2])); }},
        {"setSpan", 5, [](Args a) { return setSpan(a[0], a[1], toInt(a[2]), toInt(a[3]), toInt(a[4])); }},
        {"setCurveOption", 4, [](Args a) { return setCurveOption(a[0], a[1], a[2], toInt(a[3])); }},
        {"bakeRepeats", 4, [](Args a) { return bakeRepeats(a[0], a[1], toInt(a[2]), a[3]); }},
        {"curveJson", 2, [](Args a) { return curveJson(a[0], toInt(a[1])); }},
    };
    return table;
}

/** Runs one call; on a usage error returns false and sets `error`. */
bool run(const std::vector<std::string>& call, std::string& answer, std::string& error)
{
    if (call.empty())
    {
        error = "no function given";
        return false;
    }
    for (const auto& f : functions())
    {
        if (f.name != call[0])
            continue;
        const std::size_t given = call.size() - 1;
        if (given != f.argCount)
        {
            error = "function '" + call[0] + "' takes " + std::to_string(f.argCount) + " argument" +
                    (f.argCount == 1 ? "" : "s") + ", " + std::to_string(given) + " given";
            return false;
        }
        answer = f.call(Args(call).subspan(1));
        return true;
    }
    error = "unknown function '" + call[0] + "'";
    return false;
}

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;)
    {
        const auto tab = line.find('\t', from);
        parts.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos)
            return parts;
        from = tab + 1;
    }
}

int batch()
{
    std::string line;
    std::string answer;
    std::string error;
    int status = 0;
    long lineNumber = 0;
    while (std::getline(std::cin, line))
    {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (run(splitTabs(line), answer, error))
            std::cout << answer << '\n';
        else
        {
            std::cerr << "vantrel-model: line " << lineNumber << ": " << error << '\n';
            std::cout << '\n';
            status = 2;
        }
    }
    std::cout.flush();
    return status;
}

void usage()
{
    std::cerr << "usage: vantrel-model FUNCTION ARG...\n"
                 "       vantrel-model --batch   (one call a line on standard input, TAB-separated)\n"
                 "functions:";
    for (const auto& f : functions())
        std::cerr << ' ' << f.name << '/' << f.argCount;
    std::cerr << '\n';
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The answers are JSON lines for scripts: "\n" as on every other system, not "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--batch")
        return batch();
    if (args.empty() || args[0] == "--help")
    {
        usage();
        return args.empty() ? 2 : 0;
    }
    std::string answer;
    std::string error;
    if (!run(args, answer, error))
    {
        std::cerr << "vantrel-model: " << error << '\n';
        return 2;
    }
    std::cout << answer << '\n';
    return 0;
}
