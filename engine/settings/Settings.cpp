/*
 * Reads player settings from a JSON file over a set of defaults and writes them back. Load refuses
 * the whole file or goes through it entry by entry, so one bad entry costs only itself. What went
 * wrong is gathered as warnings in the report, whose keepFile flag tells the caller not to save
 * over a refused file.
 */
#include "engine/settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/PrivateFile.h"

namespace eng {

// Only the bindings are filled in here; the other defaults are the member initialisers in the
// struct.
Settings Settings::Defaults() {
  Settings s;
  s.bindings = {{"W", "Vertical+"},
                {"S", "Vertical-"},
                {"A", "Horizontal-"},
                {"D", "Horizontal+"},
                {"Up", "Vertical+"},
                {"Down", "Vertical-"},
                {"Left", "Horizontal-"},
                {"Right", "Horizontal+"},
                {"Space", "Jump,jumpBtn"},
                {"E", "Pick"},
                {"F", "Put"},
                {"Return", "EnterShelter"},
                {"MouseLeft", "fireBtn"}};
  return s;
}

// This form passes on the warnings but not keepFile, so a caller that will save later needs the
// LoadReport form.
Settings Settings::Load(const std::string& path, std::string& warning) {
  LoadReport report;
  Settings s = Load(path, report);
  warning.clear();
  for (const auto& w : report.warnings) warning += (warning.empty() ? "" : "; ") + w;
  return s;
}

// Every early return comes before the first entry is applied, so a refused file gives the complete
// defaults. Warnings are added to what the report already holds.
Settings Settings::Load(const std::string& path, LoadReport& report) {
  Settings s = Defaults();
  auto warn = [&](const std::string& text) { report.warnings.push_back(path + ": " + text); };
  std::error_code ec;
  // With an error code these calls do not throw; a path that cannot be examined counts as missing
  // here.
  if (!std::filesystem::exists(path, ec)) return s;
  // A folder or a device in its place would throw from the stream; the player keeps the defaults.
  if (!std::filesystem::is_regular_file(path, ec)) {
    warn("settings file is not a file, using defaults");
    return s;
  }
  // A huge file would take minutes and gigabytes before the first frame.
  if (auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileBytes) {
    warn("settings file is " + std::to_string(size) + " bytes, more than a settings file can be (" +
         std::to_string(kMaxFileBytes) + "); using defaults and leaving the file as it is");
    report.keepFile = true;
    return s;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A failed open sets the fail bit without the end-of-file bit, which is how it lands here.
  if (!in && !in.eof()) {
    warn(std::string("settings file cannot be read (") + std::strerror(errno) +
         "); using defaults and leaving the file as it is");
    report.keepFile = true;
    return s;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    warn(std::string("settings file is not valid JSON, using defaults (") + e.what() + ")");
    return s;
  }
  if (!j.is_object()) {
    warn("settings file is not a JSON object, using defaults");
    return s;
  }
  std::vector<std::string> wrong;
  std::set<std::string> known;
  // Registers the key as known even when the file lacks it, then checks type and range. An absent
  // or wrongly typed entry leaves `out` at its default. With `whole`, 60.0 is refused because JSON
  // holds it as a float, while a windowWidth of 100000 is accepted and becomes 7680 with a
  // warning.
  auto number = [&](const char* key, auto& out, double lo, double hi, bool whole) {
    known.insert(key);
    if (!j.contains(key)) return;
    const auto& v = j[key];
    if (!v.is_number() || (whole && !v.is_number_integer())) {
      wrong.push_back(key);
      return;
    }
    // Clamped as a double: a huge integer would wrap going straight to int.
    double given = v.template get<double>();
    double used = std::clamp(given, lo, hi);
    out = static_cast<std::remove_reference_t<decltype(out)>>(used);
    // The exact comparison works because clamp hands back the given value itself when it is in
    // range.
    if (used != given) {
      std::ostringstream line;
      line << key << " " << v.dump() << " is out of range (" << lo << " to " << hi << "), using " << used;
      warn(line.str());
    }
  };
  auto flag = [&](const char* key, bool& out) {
    known.insert(key);
    if (!j.contains(key)) return;
    if (j[key].is_boolean())
      out = j[key].get<bool>();
    else
      wrong.push_back(key);
  };
  number("masterVolume", s.masterVolume, 0., 1., false);
  number("musicVolume", s.musicVolume, 0., 1., false);
  number("effectsVolume", s.effectsVolume, 0., 1., false);
  number("lookSensitivity", s.lookSensitivity, 0.1, 5., false);
  flag("invertLook", s.invertLook);
  flag("showTouchControls", s.showTouchControls);
  number("windowWidth", s.windowWidth, 320, 7680, true);
  number("windowHeight", s.windowHeight, 240, 4320, true);
  flag("fullscreen", s.fullscreen);
  flag("vsync", s.vsync);
  number("maxFps", s.maxFps, 0, 1000, true);
  // An absent key leaves renderScale at 0, the automatic choice. A 0 written in the file would be
  // clamped to 0.5, which is why Save leaves it out.
  number("renderScale", s.renderScale, 0.5, 1., false);
  // Bindings go through neither helper, so the key is registered by hand; otherwise the check at
  // the end would call it unknown.
  known.insert("bindings");
  if (j.contains("bindings")) {
    if (!j["bindings"].is_object())
      wrong.push_back("bindings");
    else
      for (auto& [key, value] : j["bindings"].items()) {
        // The file's bindings are laid over the defaults: a key named there replaces its default,
        // and one left out keeps it.
        if (value.is_string())
          s.bindings[key] = value.get<std::string>();
        else
          wrong.push_back("bindings." + key);
      }
  }
  // Type errors are gathered into one line, such as "wrong type for maxFps bindings.E", while
  // range errors get a line each.
  if (!wrong.empty()) {
    std::string line = "wrong type for";
    for (const auto& key : wrong) line += " " + key;
    warn(line + ", using defaults for those");
  }
  // A misspelt key would otherwise be ignored without a word.
  for (auto& [key, value] : j.items())
    if (!known.count(key)) warn("unknown setting '" + key + "', ignored");
  return s;
}

bool Settings::Save(const std::string& path, std::string& error) const {
  // The names must match those Load registers, or the next Load warns of an unknown setting and
  // ignores the value.
  nlohmann::json j = {{"masterVolume", masterVolume},
                      {"musicVolume", musicVolume},
                      {"effectsVolume", effectsVolume},
                      {"lookSensitivity", lookSensitivity},
                      {"invertLook", invertLook},
                      {"showTouchControls", showTouchControls},
                      {"windowWidth", windowWidth},
                      {"windowHeight", windowHeight},
                      {"fullscreen", fullscreen},
                      {"vsync", vsync},
                      {"maxFps", maxFps},
                      {"bindings", bindings}};
  if (renderScale > 0) j["renderScale"] = renderScale;
  std::error_code ec;
  if (!PrivateFile::Replace(path, j.dump(2) + "\n", ec)) {
    error = path + ": cannot write the settings file: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace eng
