#include "game/gathering/GeneralNumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

std::string GeneralNumberFormat::Format(float value, const eng::Culture& culture) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? culture.minusSign + "Infinity" : "Infinity";
  if (value == 0.f) return "0";

  // Correctly rounded digits of the float's exact value: "d.dddddde+XX".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1, double(std::fabs(value)));
  std::string text(buf);
  std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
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
