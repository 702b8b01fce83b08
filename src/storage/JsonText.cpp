/*
 * Writes juce::var trees as JSON into a std::string in one recursive pass, and guards JUCE's
 * parser with a bracket-depth prescan. write starts writeValue at level 0. writeValue dispatches
 * on the var's type: it recurses into arrays and objects, sends strings to writeString, and
 * formats doubles with fixedNumber or fileNumber according to Style. parse runs nestsWithin over
 * the UTF-8 bytes before juce::JSON::parse sees the text.
 */
#include "storage/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vantrel::JsonText
{

namespace
{

void writeHexUnit(std::string& out, juce::uint32 unit)
{
    static constexpr char digits[] = "0123456789abcdef";
    const char text[6] = {'\\',
                          'u',
                          digits[(unit >> 12) & 15],
                          digits[(unit >> 8) & 15],
                          digits[(unit >> 4) & 15],
                          digits[unit & 15]};
    out.append(text, sizeof(text));
}

void writeString(std::string& out, const juce::String& text, bool asciiOnly)
{
    out += '"';
    // juce::String holds UTF-8: characters that need no escape are copied byte for byte.
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        const auto* start = p.getAddress();
        const auto c = static_cast<juce::uint32>(p.getAndAdvance());
        if (c == '"' || c == '\\')
            out += c == '"' ? "\\\"" : "\\\\";
        else if (c < 0x20 || (asciiOnly && c >= 0x7f))
        {
            if (c >= 0x10000)
            {
                const auto v = c - 0x10000;
                writeHexUnit(out, 0xd800 + (v >> 10));
                writeHexUnit(out, 0xdc00 + (v & 0x3ff));
            }
            else
                writeHexUnit(out, c);
        }
        else
            out.append(start, static_cast<std::size_t>(p.getAddress() - start));
    }
    out += '"';
}

std::string shortestNumber(double value)
{
    char text[32];
    // With no format argument, std::to_chars gives the shortest text that reads back as the same
    // double: 0.1 gives "0.1" and 1e21 gives "1e+21".
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

// The shortest text that reads back as the same double, with ".0" where it would
// otherwise read back as an integer (JUCE's parser makes "2" an int).
std::string fileNumber(double value)
{
    auto s = shortestNumber(value);
    // 2.0 gives "2" and becomes "2.0". Text with an exponent or a point is left as it is.
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".0";
    return s;
}

void newLine(std::string& out, const Style& style, int level)
{
    if (!style.indented)
        return;
    out += '\n';
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

void writeValue(std::string& out, const juce::var& v, const Style& style, int level)
{
    if (v.isBool())
        out += static_cast<bool>(v) ? "true" : "false";
    else if (v.isInt() || v.isInt64())
        out += std::to_string(static_cast<juce::int64>(v));
    else if (v.isDouble())
    {
        const auto d = static_cast<double>(v);
        // NaN and infinities have no JSON form and are written as null.
        out += !std::isfinite(d) ? std::string("null") : style.fixedPlaces ? fixedNumber(d) : fileNumber(d);
    }
    else if (v.isString())
        writeString(out, v.toString(), style.asciiOnly);
    else if (auto* array = v.getArray())
    {
        out += '[';
        for (int i = 0; i < array->size(); ++i)
        {
            if (i > 0)
                out += ',';
            newLine(out, style, level + 1);
            writeValue(out, array->getReference(i), style, level + 1);
        }
        // An empty array stays "[]" with no line break inside.
        if (!array->isEmpty())
            newLine(out, style, level);
        out += ']';
    }
    else if (auto* object = v.getDynamicObject())
    {
        out += '{';
        const auto& properties = object->getProperties();
        for (int i = 0; i < properties.size(); ++i)
        {
            if (i > 0)
                out += ',';
            newLine(out, style, level + 1);
            writeString(out, properties.getName(i).toString(), style.asciiOnly);
            out += style.indented ? ": " : ":";
            writeValue(out, properties.getValueAt(i), style, level + 1);
        }
        if (!properties.isEmpty())
            newLine(out, style, level);
        out += '}';
    }
    else
        out += "null"; // void, undefined, methods and binary data have no JSON form
}

} // namespace

// Closing brackets at depth 0 are ignored rather than rejected. For "[[1]]" with maxDepth 1, the
// second '[' makes depth 2 and returns false.
bool nestsWithin(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i; // the escaped character, whatever it is, ends nothing
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return true;
}

std::optional<juce::var> parse(const juce::String& text)
{
    // The depth check comes first because JUCE's parser recurses once per level.
    if (!nestsWithin(bytesOf(text)))
        return std::nullopt;
    juce::var parsed;
    if (juce::JSON::parse(text, parsed).failed())
        return std::nullopt;
    return parsed;
}

std::string write(const juce::var& value, Style style)
{
    std::string out;
    writeValue(out, value, style, 0);
    return out;
}

// Values at or above 1e21 in magnitude keep the exponent form.
std::string fixedNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    if (std::abs(value) >= 1e21)
        return shortestNumber(value); // the page writes such numbers with an exponent too
    char text[64];
    // With "%.15f", 0.1 gives "0.100000000000000", which trims to "0.1". 2.0 gives
    // "2.000000000000000", then "2.", then "2". A tiny negative such as -1e-20 trims to "-0",
    // which is returned as "0".
    std::snprintf(text, sizeof(text), "%.15f", value);
    std::string s(text);
    if (s.find('.') != std::string::npos)
    {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s == "-0" ? std::string("0") : s;
}

} // namespace vantrel::JsonText
