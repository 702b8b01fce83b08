// The links the plug-in opens in the user's browser (the version document's download
// address and news link, the maker's download page) and the one way to open them.
//
// A link is an outside text: the version document, a redirect on its way or a
// hand-edited cache file can hold anything. Only a plain https address passes, and it
// goes to the system's opener as one argument, never through a shell.
#pragma once

#include <juce_core/juce_core.h>

namespace vantrel::Links
{

/** The longest link kept or opened; a longer one is refused, never cut. */
inline constexpr int kMaxLength = 4000;

/**
 * True for an absolute "https://" address (the scheme in lower case) with a host
 * name or bracketed IP address, an optional port, and no user part, whose characters
 * are all RFC 3986 URL characters: letters, digits and - . _ ~ : / ? # [ ] @ & + , = %
 * ("[" and "]" only around an IP address, "%" only before two hex digits). The
 * sub-delimiters ! $ ' ( ) * ; are refused too: no address the plug-in is given needs
 * them, and they are what a shell or a desktop's opener script could read as code.
 * [any thread]
 */
bool isOpenable(const juce::String& link);

/** `link` when isOpenable, else an empty text. [any thread] */
juce::String openableOrEmpty(const juce::String& link);

/**
 * Opens `link` in the user's default browser when isOpenable, without waiting for
 * the browser. False when the link is refused or the system's opener could not be
 * started. [message thread]
 */
bool open(const juce::String& link);

} // namespace vantrel::Links
