// Small non-throwing helpers for reading and writing the model's texts.
//
// The pattern texts are plain ASCII with short decimal numbers; these helpers read
// them without exceptions, locales or allocations.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::text
{

inline bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

/** Reads 1 to maxDigits decimal digits and nothing else. */
inline std::optional<int> digits(std::string_view s, std::size_t maxDigits = 3) noexcept
{
    if (s.empty() || s.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (char c : s)
    {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

/** Reads digits with at most one decimal point ("2", "0.5", ".5", "37.5"), at most 12 bytes. */
inline std::optional<double> decimal(std::string_view s) noexcept
{
    if (s.size() > 12)
        return std::nullopt;
    double value = 0;
    double scale = 0;
    bool any = false;
    for (char c : s)
    {
        if (c == '.' && scale == 0)
            scale = 1;
        else if (isDigit(c))
        {
            any = true;
            if (scale == 0)
                value = value * 10 + (c - '0');
            else
                value += (c - '0') / (scale *= 10);
        }
        else
            return std::nullopt;
    }
    return any ? std::optional<double>(value) : std::nullopt;
}

/** True when every byte is printable ASCII other than the space. */
inline bool isPlain(std::string_view s) noexcept
{
    for (char c : s)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    return true;
}

inline bool endsWith(std::string_view s, std::string_view tail) noexcept
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

/**
 * Cuts the text after the first `mark` off `s` and returns it (without the mark);
 * nullopt, leaving `s` alone, when there is no mark.
 */
inline std::optional<std::string_view> cutAfter(std::string_view& s, char mark) noexcept
{
    const auto at = s.find(mark);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto tail = s.substr(at + 1);
    s = s.substr(0, at);
    return tail;
}

/**
 * Calls f(part) for each part of `s` split at every `sep` (empty parts kept); stops and
 * returns false as soon as f does.
 */
template <typename F> bool eachPart(std::string_view s, char sep, F&& f)
{
    for (;;)
    {
        const auto at = s.find(sep);
        if (!f(s.substr(0, at)))
            return false;
        if (at == std::string_view::npos)
            return true;
        s.remove_prefix(at + 1);
    }
}

/**
 * Splits `s` at every `sep` into `parts` and returns the number of parts, or N + 1 when
 * there are more than N.
 */
template <std::size_t N> std::size_t split(std::string_view s, char sep, std::string_view (&parts)[N])
{
    std::size_t count = 0;
    eachPart(s, sep,
             [&](std::string_view part)
             {
                 if (count == N)
                 {
                     ++count;
                     return false;
                 }
                 parts[count++] = part;
                 return true;
             });
    return count;
}

inline void appendInt(std::string& out, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

/** A tick position: steps ("8") when a multiple of 12, else ticks ("97t"). */
inline void appendPosition(std::string& out, int ticks)
{
    if (ticks % 12 == 0)
        appendInt(out, ticks / 12);
    else
    {
        appendInt(out, ticks);
        out += 't';
    }
}

/** Reads a position: 1 to 3 digits counting steps, or 1 to 3 digits and "t" counting ticks. */
inline std::optional<int> position(std::string_view s) noexcept
{
    if (!s.empty() && s.back() == 't')
        return digits(s.substr(0, s.size() - 1));
    if (const auto steps = digits(s))
        return *steps * 12;
    return std::nullopt;
}

} // namespace vantrel::text
