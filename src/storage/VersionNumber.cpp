/*
 * Turns version texts into numbers and compares them: parseVersion drops a leading "v", cuts off a
 * pre-release or build tail, and reads up to three dot-separated digit runs through readNumber.
 * isNewerVersion parses both texts, compares the (major, minor, patch) triples in order, and uses
 * the pre-release flag only to break a tie.
 */
#include "storage/VersionNumber.h"

#include <tuple>

namespace vantrel::UpdateCheck
{

namespace
{

// Any value at or below this may still take one more digit, so the largest number accepted is
// 10,000,009; "10000010" fails because 1,000,001 already exceeds the limit when its last digit
// arrives.
constexpr juce::int64 kLargestGrowingNumber = 1000000;

std::optional<juce::int64> readNumber(const juce::String& digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    juce::int64 value = 0;
    for (auto c : digits)
    {
        if (c < '0' || c > '9' || value > kLargestGrowingNumber)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<VersionNumber> parseVersion(const juce::String& text)
{
    auto t = text.trim();
    if (t.startsWithChar('v') || t.startsWithChar('V'))
        t = t.substring(1);

    VersionNumber version;
    // The cut falls at whichever tail marker comes first, so "1.2.3+build-5" is cut at "+" and is
    // not a pre-release.
    const int cut = [&]
    {
        const int dash = t.indexOfChar('-');
        const int plus = t.indexOfChar('+');
        if (dash < 0)
            return plus;
        if (plus < 0)
            return dash;
        return juce::jmin(dash, plus);
    }();
    if (cut >= 0)
    {
        version.preRelease = t[cut] == '-';
        t = t.substring(0, cut);
    }

    juce::StringArray parts;
    // A part that is empty, as in "1..2", or holds anything but digits fails in readNumber and
    // makes the whole text invalid.
    parts.addTokens(t, ".", "");
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;

    juce::int64* fields[] = {&version.major, &version.minor, &version.patch};
    for (int i = 0; i < parts.size(); ++i)
    {
        const auto number = readNumber(parts[i]);
        if (!number)
            return std::nullopt;
        *fields[i] = *number;
    }
    return version;
}

bool isNewerVersion(const juce::String& remote, const juce::String& local)
{
    const auto r = parseVersion(remote);
    const auto l = parseVersion(local);
    if (!r || !l)
        return false;
    const auto rn = std::tie(r->major, r->minor, r->patch);
    const auto ln = std::tie(l->major, l->minor, l->patch);
    if (rn != ln)
        return rn > ln;
    // With equal numbers, only a local pre-release loses: "1.2.0" is newer than "1.2.0-beta", and
    // a "+" build tail never counts.
    return l->preRelease && !r->preRelease;
}

} // namespace vantrel::UpdateCheck
