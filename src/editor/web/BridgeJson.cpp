/*
 * Converts values that cross the web bridge between JSON text and juce::var. parse checks the
 * nesting depth first, lets nlohmann parse without exceptions, then walks the result through
 * toVar. write and number hand off to JsonText, and pack and unpack add or strip the kPrefix
 * marker around ASCII-only JSON. isUtf8 stands apart: it checks raw bytes before they are turned
 * into a juce::String.
 */
#include "editor/web/BridgeJson.h"

#include "storage/JsonText.h"

#include <nlohmann/json.hpp>

namespace vantrel::BridgeJson
{

namespace
{

// Walks nlohmann's tree recursively into juce::var; objects become DynamicObject properties in
// nlohmann's insertion order, and null or any other unlisted type becomes a void var.
juce::var toVar(const nlohmann::ordered_json& j)
{
    switch (j.type())
    {
    case nlohmann::ordered_json::value_t::boolean:
        return j.get<bool>();
    case nlohmann::ordered_json::value_t::number_integer:
        return juce::var(j.get<juce::int64>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        // nlohmann reads an integer without a minus sign as unsigned, so such integers land here
        // and become doubles (7 becomes 7.0), exact only up to 2^53.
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
        // The var below takes the reference-counted object, so this raw new is owned once it is
        // wrapped.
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
    return JsonText::fixedNumber(value);
}

juce::String write(const juce::var& value, bool asciiOnly)
{
    const auto text = JsonText::write(value, {asciiOnly, false, true});
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

juce::String pack(const juce::var& value)
{
    return kPrefix + write(value, true);
}

std::optional<juce::var> parse(const juce::String& text)
{
    // The conversion below, and juce::var itself, recurse once per level.
    if (!JsonText::nestsWithin(JsonText::bytesOf(text)))
        return std::nullopt;
    // Passing false as the third argument turns a parse error into a discarded value instead of an
    // exception; the next line tests for it.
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
    // 5 is the length of kPrefix; if the rest fails to parse, the original string comes back
    // untouched.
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
        // The default range for two-byte sequences; C0 and C1 are rejected as leads because they
        // could only start overlong forms.
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            // E0 needs A0..BF (E0 80 80 would be an overlong U+0000) and ED stops at 9F (ED A0 80
            // would be the surrogate U+D800).
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            // F0 needs 90..BF to exclude overlong four-byte forms; F4 stops at 8F, so F4 90 80 80
            // (U+110000) fails.
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;
        // Checked before any continuation byte is read, so a sequence cut off at the end fails
        // instead of reading past the view.
        if (bytes.size() - i < static_cast<size_t>(length))
            return false;
        for (int k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            // Only the second byte has the narrowed range; the later ones just need to be
            // continuation bytes 80..BF.
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf))
                return false;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

} // namespace vantrel::BridgeJson
