#pragma once
// Numbers to and from text the way std::to_chars and std::from_chars do it
// (shortest text that reads back exactly; no locale, no leading space), also
// on standard libraries that lack their floating-point forms (libc++ 13, the
// web build's).

#include <string>
#include <string_view>

namespace eng {

/// The shortest text that reads back as `f`: in fixed notation when `fixed`,
/// otherwise whichever of fixed and scientific is shorter.
std::string ShortestText(float f, bool fixed);
/// The whole of `text` as a double, as std::from_chars reads it; false for
/// anything else, out-of-range values included.
bool ParseDouble(std::string_view text, double& out);

/// The same by hand, on snprintf and strtod: what the two above use where
/// the standard library lacks them. Always built, so the desktop tests them.
std::string PortableShortestText(float f, bool fixed);
bool PortableParseDouble(std::string_view text, double& out);

}  // namespace eng
