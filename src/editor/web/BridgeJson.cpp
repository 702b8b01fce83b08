#include "editor/web/BridgeJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vantrel::BridgeJson
{

namespace
{

void writeHexUnit(juce::String& out, juce::uint32 unit)
{
    static constexpr char digits[] = "0123456789abcdef";
    char text[7] = {'\\',
                    'u',
                    digits[(unit >> 12) & 15],
                    digits[(unit >> 8) & 15],
                    digits[(unit >> 4) & 15],
                    digits[unit & 15],
                    0};
    out += text;
}

void writeString(juce::String& out, const juce::String& text, bool asciiOnly)
{
    out += '"';
    juce::String plain; // runs of characters written as they are, appended in one go
    auto flush = [&]
    {
        out += plain;
        plain.clear();
    };
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = static_cast<juce::uint32>(p.getAndAdvance());
        if (c == '"' || c == '\\')
        {
            flush();
            out += c == '"' ? "\\\"" : "\\\\";
        }
        else if (c < 0x20 || (asciiOnly && c >= 0x7f))
        {
            flush();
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
            plain += static_cast<juce::juce_wchar>(c);
    }
    flush();
    out += '"';
}

void writeValue(juce::String& out, const juce::var& v, bool asciiOnly)
{
    if (v.isVoid() || v.isUndefined())
        out += "null";
    else if (v.isBool())
        out += static_cast<bool>(v) ? "true" : "false";
    else if (v.isInt() || v.isInt64())
        out += juce::String(static_cast<juce::int64>(v));
    else if (v.isDouble())
        out += number(static_cast<double>(v));
    else if (v.isString())
        writeString(out, v.toString(), asciiOnly);
    else if (auto* array = v.getArray())
    {
        out += '[';
        for (int i = 0; i < array->size(); ++i)
        {
            if (i > 0)
                out += ',';
            writeValue(out, array->getReference(i), asciiOnly);
        }
        out += ']';
    }
    else if (auto* object = v.getDynamicObject())
    {
        out += '{';
        bool first = true;
        for (const auto& property : object->getProperties())
        {
            if (!first)
                out += ',';
            first = false;
            writeString(out, property.name.toString(), asciiOnly);
            out += ':';
            writeValue(out, property.value, asciiOnly);
        }
        out += '}';
    }
    else
        out += "null"; // methods and binary data have no JSON form
}

juce::var toVar(const nlohmann::ordered_json& j)
{
    switch (j.type())
    {
    case nlohmann::ordered_json::value_t::boolean:
        return j.get<bool>();
    case nlohmann::ordered_json::value_t::number_integer:
        return juce::var(j.get<juce::int64>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        return juce::var(static_cast<double>(j.get<std::uint64_t>()));
    case nlohmann::ordered_json::value_t::number_float:
        return j.get<double>();
    case nlohmann::ordered_json::value_t::string:
    {
        const auto& s = j.get_ref<const std::string&>();
        return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
    }
    case nlohmann::ordered_json::value_t::array:
    {
        juce::Array<juce::var> items;
        for (const auto& item : j)
            items.add(toVar(item));
        return items;
    }
    case nlohmann::ordered_json::value_t::object:
    {
        auto* object = new juce::DynamicObject();
        for (const auto& [key, item] : j.items())
            object->setProperty(
                juce::Identifier(juce::String::fromUTF8(key.data(), static_cast<int>(key.size()))),
                toVar(item));
        return juce::var(object);
    }
    default:
        return {};
    }
}

} // namespace

juce::String number(double value)
{
    if (!std::isfinite(value))
        return "null";
    if (std::abs(value) >= 1e21)
    {
        // Beyond this the page writes the shortest round-trip form with an exponent.
        char text[32];
        auto result = std::to_chars(text, text + sizeof(text), value);
        return juce::String(text, static_cast<size_t>(result.ptr - text));
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%.15f", value);
    juce::String s(text);
    s = s.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return s == "-0" ? juce::String("0") : s;
}

juce::String write(const juce::var& value, bool asciiOnly)
{
    juce::String out;
    out.preallocateBytes(256);
    writeValue(out, value, asciiOnly);
    return out;
}

juce::String pack(const juce::var& value)
{
    return kPrefix + write(value, true);
}

std::optional<juce::var> parse(const juce::String& text)
{
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return toVar(json);
}

juce::var unpack(const juce::var& value)
{
    if (!value.isString())
        return value;
    const auto text = value.toString();
    if (!text.startsWith(kPrefix))
        return value;
    if (auto parsed = parse(text.substring(5)))
        return *parsed;
    return value;
}

bool isUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size())
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in, which
        // rules out overlong forms, surrogates and code points above U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;
        if (bytes.size() - i < static_cast<size_t>(length))
            return false;
        for (int k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf))
                return false;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

} // namespace vantrel::BridgeJson
