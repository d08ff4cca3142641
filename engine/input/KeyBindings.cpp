/*
 * Parses the settings' binding strings into target lists, keyed by normalised name. Load and For
 * both normalise, so spelling a key in another case or with outer blanks still finds it.
 */
#include "engine/input/KeyBindings.h"

#include <cctype>
#include <sstream>

namespace eng {

namespace {

std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::string KeyBindings::Normalise(const std::string& keyName) {
  std::string out = Trim(keyName);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void KeyBindings::Load(const std::map<std::string, std::string>& bindings, std::vector<std::string>& warnings) {
  mTargets.clear();
  for (const auto& [key, value] : bindings) {
    std::string k = Normalise(key);
    if (k.empty()) {
      warnings.push_back("input binding with an empty key name (\"" + value + "\") skipped");
      continue;
    }
    std::vector<Target> targets;
    std::stringstream list(value);
    std::string item;
    while (std::getline(list, item, ',')) {
      item = Trim(item);
      Target t;
      // "Horizontal+, Jump" gives Horizontal with direction 1 and Jump with direction 0. A lone
      // "+" is left empty and skipped with a warning.
      if (!item.empty() && (item.back() == '+' || item.back() == '-')) {
        t.direction = item.back() == '+' ? 1 : -1;
        item.pop_back();
      }
      if (item.empty()) {
        warnings.push_back("input binding '" + key + "': \"" + value + "\" names no button or axis, skipped");
        continue;
      }
      t.name = item;
      targets.push_back(t);
    }
    // Keys that normalise alike share an entry: "W" sorts before "w", so the targets of "w"
    // replace those of "W".
    if (!targets.empty()) mTargets[k] = std::move(targets);
  }
}

const std::vector<KeyBindings::Target>& KeyBindings::For(const std::string& keyName) const {
  // Static, so the returned reference stays valid for unbound keys as well.
  static const std::vector<Target> kNone;
  auto it = mTargets.find(Normalise(keyName));
  return it == mTargets.end() ? kNone : it->second;
}

}  // namespace eng
