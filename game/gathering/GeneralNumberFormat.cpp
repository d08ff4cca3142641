#include "game/gathering/GeneralNumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

std::string GeneralNumberFormat::Format(float value, const eng::Culture& culture) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? culture.minusSign + "Infinity" : "Infinity";
  // Negative zero reads "0" like positive zero: the clock never shows "-0"
  // for a value that is not below zero.
  if (value == 0.f) return "0";

  // Every digit of the float's exact value (it fits in 120), then rounded at
  // the 7th half away from zero: printf would round an exact tie such as
  // 58.015625 to even ("58.01562"), the game's clock reads "58.01563".
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.119e", double(std::fabs(value)));
  std::string text(buf);
  std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string exact = text.substr(0, 1) + text.substr(2, e - 2);
  std::string digits = exact.substr(0, kSignificantDigits);
  if (exact[kSignificantDigits] >= '5') {
    int i = kSignificantDigits - 1;
    for (; i >= 0 && digits[std::size_t(i)] == '9'; --i) digits[std::size_t(i)] = '0';
    if (i < 0) {
      digits.insert(0, "1");  // 9999999.6 -> 10000000: one more place before the point
      digits.pop_back();
      ++exponent;
    } else {
      ++digits[std::size_t(i)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? culture.minusSign : "";
  if (exponent > -5 && exponent < kSignificantDigits) {
    if (exponent < 0) {
      out += "0" + culture.decimalSeparator + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else if (int(digits.size()) <= exponent + 1) {
      out += digits + std::string(std::size_t(exponent + 1) - digits.size(), '0');
    } else {
      out += digits.substr(0, std::size_t(exponent + 1)) + culture.decimalSeparator +
             digits.substr(std::size_t(exponent + 1));
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += culture.decimalSeparator + digits.substr(1);
  std::string exp = std::to_string(std::abs(exponent));
  if (exp.size() < 2) exp.insert(0, "0");
  out += "E" + (exponent < 0 ? culture.minusSign : std::string("+")) + exp;
  return out;
}

}  // namespace game
