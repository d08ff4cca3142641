#pragma once
// The device's number culture: decimal separator and minus sign, from the
// environment (LC_ALL, LC_NUMERIC, LANG) or --culture NAME.

#include <string>

namespace eng {

struct Culture {
  std::string name = "en-US";
  std::string decimalSeparator = ".";
  std::string minusSign = "-";

  /// "en-US", "ru-RU", "de_DE.UTF-8", "C"...; unknown names fall back to ".".
  static Culture FromName(const std::string& name);
  static Culture FromEnvironment();
  static const Culture& Current();
  static void SetCurrent(const Culture& c);
};

}  // namespace eng
