/*
 * Turns a float into the shortest text that reads back to the same value, and a whole string into
 * a double. Where the library's to_chars covers floating point, the first two functions call it
 * and from_chars directly; elsewhere they hand the work to the portable pair. The portable writer
 * finds the digits and decimal exponent once, then lays them out in fixed or scientific notation.
 */
#include "engine/core/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace eng {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string ShortestText(float f, bool fixed) {
  char buf[64];
  auto [end, ec] = fixed ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

bool ParseDouble(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // A number followed by anything else fails here: "1.5abc" parses up to the 'a', so end falls
  // short of the text's end.
  return ec == std::errc() && end == text.data() + text.size();
}

#else

std::string ShortestText(float f, bool fixed) { return PortableShortestText(f, fixed); }
bool ParseDouble(std::string_view text, double& out) { return PortableParseDouble(text, out); }

#endif

namespace {

// The shortest decimal digits that read back as `f`, and the power of ten
// of the first one: f = 0.d1d2d3... * 10^(exponent + 1).
void ShortestDigits(float f, std::string& digits, int& exponent) {
  char buf[64];
  // Precision counts the digits after the first, so this tries one digit, then two, and so on.
  // Nine significant digits identify any float, so a finite value breaks out by precision 8; 0.1f
  // already stops at "1e-01".
  for (int precision = 0; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, double(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  std::string_view s(buf);
  auto e = s.find('e');
  digits.clear();
  for (char c : s.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  exponent = std::atoi(buf + e + 1);
}

std::string Fixed(const std::string& digits, int exponent) {
  // Digits "15" with exponent -3 get two zeros: "0.0015".
  if (exponent < 0) return "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
  std::size_t whole = std::size_t(exponent) + 1;
  if (digits.size() <= whole) return digits + std::string(whole - digits.size(), '0');
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string Scientific(const std::string& digits, int exponent) {
  std::string out = digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char buf[16];
  std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return out + buf;
}

}  // namespace

std::string PortableShortestText(float f, bool fixed) {
  if (f != f) return "nan";
  std::string sign = std::signbit(f) ? "-" : "";
  if (f == 0.f) return sign + "0";
  // Infinity minus itself is NaN, which differs from zero, while a finite value gives 0.
  // ShortestDigits relies on this exit, since "inf" has no 'e' to find.
  if (f - f != 0.f) return sign + "inf";
  std::string digits;
  int exponent = 0;
  ShortestDigits(f < 0 ? -f : f, digits, exponent);
  // A whole number past the shortest digits is written exactly, as to_chars does.
  std::string plain;
  if (exponent >= 0 && digits.size() <= std::size_t(exponent) + 1) {
    char buf[64];
    // 2^30 has the shortest digits 10737418 and exponent 9; padding with zeros would give
    // 1073741800, but this gives 1073741824.
    std::snprintf(buf, sizeof buf, "%.0f", double(f < 0 ? -f : f));
    plain = buf;
  } else {
    plain = Fixed(digits, exponent);
  }
  if (fixed) return sign + plain;
  std::string sci = Scientific(digits, exponent);
  // A tie goes to fixed notation: 10000 stays "10000", while 100000 becomes "1e+05".
  return sign + (sci.size() < plain.size() ? sci : plain);
}

bool PortableParseDouble(std::string_view text, double& out) {
  // strtod takes more than from_chars: leading space, a plus sign, hex, "infinity".
  if (text.empty() || text[0] == '+' || text[0] == ' ' || (text[0] >= '\t' && text[0] <= '\r')) return false;
  for (char c : text)
    if (c == 'x' || c == 'X' || c == 'p' || c == 'P') return false;
  // strtod needs a terminating zero, which a string_view need not have.
  std::string copy(text);
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  out = value;
  return true;
}

}  // namespace eng
