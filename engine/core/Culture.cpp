/*
 * Turns a locale name into number formatting: languages in the table get a decimal comma, others
 * keep the default point. One culture is current for the whole process, and replacing it takes no
 * lock.
 */
#include "engine/core/Culture.h"

#include <algorithm>
#include <cstdlib>

namespace eng {

namespace {
// Languages whose decimal separator is a comma.
bool UsesComma(const std::string& lang) {
  static const char* kComma[] = {"ru", "de", "fr", "es", "it", "pt", "nl", "pl", "uk", "cs", "sk", "sv",
                                 "fi", "da", "nb", "no", "tr", "el", "hu", "ro", "bg", "hr", "sr", "sl",
                                 "lt", "lv", "et", "be", "kk", "id", "vi", "az", "ca", "eu", "gl", "is"};
  return std::any_of(std::begin(kComma), std::end(kComma), [&](const char* c) { return lang == c; });
}
}  // namespace

Culture Culture::FromName(const std::string& raw) {
  Culture c;
  // "de_DE.UTF-8" becomes "de-DE" here, and its language part "de" then selects the comma.
  std::string name = raw.substr(0, raw.find_first_of(".@"));
  std::replace(name.begin(), name.end(), '_', '-');
  if (name.empty() || name == "C" || name == "POSIX") {
    c.name = "en-US";
    return c;
  }
  c.name = name;
  std::string lang = name.substr(0, name.find('-'));
  std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (UsesComma(lang)) c.decimalSeparator = ",";
  return c;
}

namespace {
Culture& CurrentCulture() {
  // Built on first use, so it is ready even for static initialisers in other files.
  static Culture current;
  return current;
}
}  // namespace

const Culture& Culture::Current() { return CurrentCulture(); }
void Culture::SetCurrent(const Culture& c) { CurrentCulture() = c; }

Culture Culture::FromEnvironment() {
  // The first variable that is set and not empty wins, so LC_ALL overrides LC_NUMERIC, which
  // overrides LANG.
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return FromName(v);
  }
  return FromName("C");
}

}  // namespace eng
