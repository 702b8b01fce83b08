#include "storage/CaseFolding.h"

#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <locale.h>
#include <wctype.h>
#endif

namespace vantrel::CaseFolding
{

namespace
{

#if JUCE_LINUX || JUCE_BSD
// The C library's case tables for all of Unicode live in a UTF-8 locale. One is
// opened for this use alone, so the host's own locale is neither read nor changed.
locale_t unicodeLocale()
{
    static const locale_t locale = []
    {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (auto l = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                return l;
        return static_cast<locale_t>(nullptr);
    }();
    return locale;
}
#endif

juce::juce_wchar foldChar(juce::juce_wchar c)
{
#if JUCE_LINUX || JUCE_BSD
    if (auto locale = unicodeLocale())
        return static_cast<juce::juce_wchar>(
            ::towlower_l(::towupper_l(static_cast<wint_t>(c), locale), locale));
#endif
    return juce::CharacterFunctions::toLowerCase(juce::CharacterFunctions::toUpperCase(c));
}

} // namespace

juce::String fold(const juce::String& text)
{
    // Gathered as code points and made a string once: appending to a juce::String
    // measures it each time.
    std::vector<juce::juce_wchar> folded;
    folded.reserve(text.getNumBytesAsUTF8() + 1);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        folded.push_back(foldChar(p.getAndAdvance()));
    folded.push_back(0);
    return juce::String(juce::CharPointer_UTF32(folded.data()));
}

bool sameIgnoringCase(const juce::String& a, const juce::String& b)
{
    return fold(a) == fold(b);
}

int compareNatural(const juce::String& a, const juce::String& b)
{
    return fold(a).compareNatural(fold(b));
}

} // namespace vantrel::CaseFolding
