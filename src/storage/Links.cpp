/*
 * Decides whether a link may go to the system opener. A link passes only if it is an https address
 * of at most kMaxLength bytes from a restricted character set, and its authority is a plain host
 * or a bracketed IPv6 address, with an optional numeric port and no user part. open and
 * openableOrEmpty both go through isOpenable, so a refused link never reaches
 * SystemOpener::launch.
 */
#include "storage/Links.h"

#include "storage/SystemOpener.h"

#include <string_view>

namespace vantrel::Links
{

namespace
{

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Needs 1 to maxLength ASCII digits, so a bare "host:" with an empty port fails.
bool isDigits(std::string_view text, std::size_t maxLength)
{
    if (text.empty() || text.size() > maxLength)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The characters an address may hold outside its host; see isOpenable.
bool isAddressChar(char c)
{
    return isAlnum(c) || std::string_view("-._~:/?#@&+,=%").find(c) != std::string_view::npos;
}

// A host name of letters, digits, "-" and "." that begins with a letter or digit, or an
// IPv6 address in brackets, then an optional port of up to 5 digits.
bool isAuthority(std::string_view authority)
{
    std::string_view port;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[')
    {
        const auto close = authority.find(']');
        // A close below 2 refuses "[]" and a ']' at the start. "[::1]:8080" passes with port 8080.
        if (close == std::string_view::npos || close < 2)
            return false;
        for (char c : authority.substr(1, close - 1))
            if (!isHex(c) && c != ':' && c != '.')
                return false;
        const auto rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return false;
        hasPort = !rest.empty();
        port = hasPort ? rest.substr(1) : rest;
    }
    else
    {
        const auto colon = authority.find(':');
        const auto host = authority.substr(0, colon);
        // The host must start with a letter or digit, so "-a.com" and ":80" are refused.
        if (host.empty() || !isAlnum(host.front()))
            return false;
        for (char c : host)
            if (!isAlnum(c) && c != '-' && c != '.')
                return false;
        hasPort = colon != std::string_view::npos;
        port = hasPort ? authority.substr(colon + 1) : std::string_view();
    }
    return !hasPort || isDigits(port, 5);
}

} // namespace

bool isOpenable(const juce::String& link)
{
    constexpr std::string_view scheme = "https://";
    const std::string_view text(link.toRawUTF8(), link.getNumBytesAsUTF8());
    if (text.size() > static_cast<std::size_t>(kMaxLength) || text.substr(0, scheme.size()) != scheme)
        return false;

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // Each '%' needs two hex digits after it: "%2F" passes, while "%zz" or a '%' at the end
        // fails.
        if (c == '%' && !(i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])))
            return false;
        // Brackets pass the character check here and are confined to the authority further down.
        if (!isAddressChar(c) && c != '[' && c != ']')
            return false;
    }

    const auto rest = text.substr(scheme.size());
    const auto end = rest.find_first_of("/?#");
    const auto authority = rest.substr(0, end);
    const auto tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // Brackets belong around an IP address alone; "@" would hide the real host behind a user part.
    return isAuthority(authority) && tail.find_first_of("[]") == std::string_view::npos &&
           authority.find('@') == std::string_view::npos;
}

juce::String openableOrEmpty(const juce::String& link)
{
    // A refused link becomes an empty string, never a partly cleaned one.
    return isOpenable(link) ? link : juce::String();
}

bool open(const juce::String& link)
{
    if (!isOpenable(link))
        return false;
    return SystemOpener::launch(link.toStdString());
}

} // namespace vantrel::Links
