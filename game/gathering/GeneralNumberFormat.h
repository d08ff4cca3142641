#pragma once
// The general text form of a 32-bit float as the countdown shows it: at most
// 7 significant digits rounded half away from zero, trailing zeros dropped, fixed-point for exponents
// -5 < e < 7 and "1E+07" / "1E-05" otherwise, with the culture's decimal
// separator and minus sign.

#include <string>

#include "engine/core/Culture.h"

namespace game {

class GeneralNumberFormat {
 public:
  static constexpr int kSignificantDigits = 7;

  /// 60 -> "60", 59.98333f -> "59.98333" ("59,98333"), -1/60 -> "-0.01666667",
  /// 1e7 -> "1E+07"; NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
  /// Both zeros read "0"; 58.015625f -> "58.01563" (a tie rounds away from zero).
  static std::string Format(float value, const eng::Culture& culture);
};

}  // namespace game
