// The model's functions as the web page calls them, exported from the WebAssembly module
// `DezozedOzore`, so the page calls them as plain functions taking and returning
// JavaScript strings and numbers, for example `module.parse(text)` or
// `module.paint(text, 96, 144, "repeat", 4)`.
//
// embind registers each function in a raw form: texts travel as UTF-8 in the module's
// memory, an argument as the offset of its length-prefixed bytes in `input` and the
// answer left in `answer`; TextCalls.js wraps each raw function back into the string form.
// embind's own std::string conversion walks every byte in JavaScript several times,
// which cost about a fifth of a typical edit; TextEncoder and TextDecoder do it natively.
// This file lives apart from the model's sources so only the WebAssembly build compiles it.
#include "ui/model/BlockDrawings.h"
#include "ui/model/Catalog.h"
#include "ui/model/ChanceText.h"
#include "ui/model/Clipboard.h"
#include "ui/model/CurveEdit.h"
#include "ui/model/CurvesFromPresets.h"
#include "ui/model/EditOperations.h"
#include "ui/model/PageJson.h"
#include "ui/model/RandomPatterns.h"
#include "ui/model/RulerLabels.h"
#include "ui/model/ShapeEdit.h"
#include "ui/model/SpeedBlock.h"
#include "ui/model/ToolCurves.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace
{

std::string input;                // the arguments' texts, each as a 4-byte length and its bytes
std::string answer;               // the last call's answer
std::uint32_t answerView[2] = {}; // where `answer` lies: address and length
std::string textCallNames;        // what TextCalls.js wraps: "name:kinds:answer" joined by ","

/** The input buffer, grown to at least `size` bytes; its address. */
std::uintptr_t inputBuffer(int size)
{
    if (size > 0 && input.size() < static_cast<std::size_t>(size))
        input.resize(static_cast<std::size_t>(size));
    return reinterpret_cast<std::uintptr_t>(input.data());
}

std::uintptr_t answerAt()
{
    return reinterpret_cast<std::uintptr_t>(answerView);
}

std::string textCalls()
{
    return textCallNames;
}

// A model function's text parameters arrive as offsets into `input`; numbers as they are.
// Each parameter's kind for TextCalls.js: 't' a text, 'n' anything else.
template <typename T> struct Param
{
    using type = T;
    static constexpr char kind = 'n';
    static T read(T value) { return value; }
};
template <> struct Param<std::string_view>
{
    using type = int;
    static constexpr char kind = 't';
    static std::string_view read(int at)
    {
        std::uint32_t size = 0;
        const auto offset = static_cast<std::size_t>(at);
        if (at < 0 || offset + sizeof size > input.size())
            return {};
        std::memcpy(&size, input.data() + offset, sizeof size);
        if (size > input.size() - offset - sizeof size)
            return {};
        return {input.data() + offset + sizeof size, size};
    }
};

// A text answer is left in `answer` for TextCalls.js to decode; a number or flag is
// returned as it is.
template <auto F> struct Export;
template <typename R, typename... A, R (*F)(A...)> struct Export<F>
{
    static constexpr bool textAnswer = std::is_same_v<R, std::string>;

    static auto call(typename Param<A>::type... args)
    {
        if constexpr (textAnswer)
        {
            answer = F(Param<A>::read(args)...);
            answerView[0] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(answer.data()));
            answerView[1] = static_cast<std::uint32_t>(answer.size());
        }
        else
            return F(Param<A>::read(args)...);
    }

    /** "kinds:answer" for TextCalls.js: each parameter's kind, then the answer's. */
    static std::string kinds() { return {Param<A>::kind..., ':', textAnswer ? 't' : 'n'}; }
};

template <auto F> void bind(const char* name)
{
    emscripten::function(name, &Export<F>::call);
    if (!textCallNames.empty())
        textCallNames += ',';
    textCallNames += name;
    textCallNames += ':';
    textCallNames += Export<F>::kinds();
}

std::string catalogDocument()
{
    return vantrel::catalog::catalogJson();
}

// The pattern text a clipboard text pastes, "" when it pastes none.
std::string pastedText(std::string_view clipboard)
{
    return vantrel::pasteText(clipboard).value_or(std::string{});
}

// A typed speed for the page: the speed, or 0 when it is refused.
double typedSpeed(std::string_view text)
{
    return vantrel::parseSpeedText(text).value_or(0.0);
}

} // namespace

EMSCRIPTEN_BINDINGS(vantrel_model)
{
    using namespace vantrel;
    emscripten::function("inputBuffer", &inputBuffer);
    emscripten::function("answerAt", &answerAt);
    emscripten::function("textCalls", &textCalls);
    bind<&catalogDocument>("catalog");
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
    bind<&beatLabel>("beatLabel");
    bind<&pastedText>("pasteText");
    bind<&chanceLabel>("chanceLabel");
    bind<&typedChance>("typedChance");
    bind<&stepChance>("stepChance");
    bind<&typedSpeed>("typedSpeed");
    bind<&speedVariantOf>("speedVariant");
    bind<&rhythmText>("rhythmText");
    bind<&rhythmCurveText>("rhythmCurve");
    bind<&glideCurveText>("glideCurve");
    bind<&chanceTypedText>("chanceTypedText");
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
    bind<&blockGlyph>("blockGlyph");
}
