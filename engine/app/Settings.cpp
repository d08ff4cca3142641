/*
 * Builds the player's settings from built-in defaults, overlays a JSON file on them and writes
 * them back out. Loading starts from the defaults, so a missing file, key or value of the wrong
 * type leaves the default standing. Saving goes through a temporary file that then replaces the
 * real one.
 */
#include "engine/app/Settings.h"

#include <filesystem>
#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace eng {

Settings Settings::Defaults() {
  Settings s;
  s.bindings = {{"W", "Vertical+"},  {"S", "Vertical-"},    {"A", "Horizontal-"}, {"D", "Horizontal+"},
                {"Up", "Vertical+"}, {"Down", "Vertical-"}, {"Left", "Horizontal-"}, {"Right", "Horizontal+"},
                {"Space", "Jump,jumpBtn"}, {"E", "Pick"},   {"F", "Put"},         {"Return", "EnterShelter"},
                {"MouseLeft", "fireBtn"}};
  return s;
}

// A file that cannot be opened yields plain defaults and leaves `warning` untouched; only a parse
// failure sets it.
Settings Settings::Load(const std::string& path, std::string& warning) {
  Settings s = Defaults();
  std::ifstream in(path);
  if (!in) return s;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    warning = path + ": settings file is not valid JSON, using defaults (" + e.what() + ")";
    return s;
  }
  // Out-of-range numbers are pulled to the nearest limit, not rejected: a masterVolume of 1.7
  // loads as 1.0, while the string "1.7" is ignored.
  auto num = [&](const char* key, float& out, float lo, float hi) {
    if (j.contains(key) && j[key].is_number()) out = std::clamp(j[key].get<float>(), lo, hi);
  };
  auto flag = [&](const char* key, bool& out) {
    if (j.contains(key) && j[key].is_boolean()) out = j[key].get<bool>();
  };
  // A fractional value such as 1280.5 is not an integer to the parser, so the default stays.
  auto integer = [&](const char* key, int& out, int lo, int hi) {
    if (j.contains(key) && j[key].is_number_integer()) out = std::clamp(j[key].get<int>(), lo, hi);
  };
  num("masterVolume", s.masterVolume, 0.f, 1.f);
  num("musicVolume", s.musicVolume, 0.f, 1.f);
  num("effectsVolume", s.effectsVolume, 0.f, 1.f);
  num("lookSensitivity", s.lookSensitivity, 0.1f, 5.f);
  flag("invertLook", s.invertLook);
  flag("showTouchControls", s.showTouchControls);
  integer("windowWidth", s.windowWidth, 320, 7680);
  integer("windowHeight", s.windowHeight, 240, 4320);
  flag("fullscreen", s.fullscreen);
  flag("vsync", s.vsync);
  integer("maxFps", s.maxFps, 0, 1000);
  // Merged key by key over the defaults, so an entry deleted from the file comes back with its
  // default action.
  if (j.contains("bindings") && j["bindings"].is_object())
    for (auto& [key, value] : j["bindings"].items())
      if (value.is_string()) s.bindings[key] = value.get<std::string>();
  return s;
}

bool Settings::Save(const std::string& path, std::string& error) const {
  nlohmann::json j = {{"masterVolume", masterVolume}, {"musicVolume", musicVolume},
                      {"effectsVolume", effectsVolume}, {"lookSensitivity", lookSensitivity},
                      {"invertLook", invertLook},     {"showTouchControls", showTouchControls},
                      {"windowWidth", windowWidth},   {"windowHeight", windowHeight},
                      {"fullscreen", fullscreen},     {"vsync", vsync},
                      {"maxFps", maxFps},             {"bindings", bindings}};
  std::error_code ec;
  // `ec` is not checked here; if the directory is unavailable, opening the temporary file below
  // fails and reports it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename. Returning early from it leaves any
    // earlier settings file as it was.
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      error = path + ": cannot write the settings file";
      return false;
    }
    out << j.dump(2) << "\n";
    if (!out.good()) {
      error = path + ": writing the settings file failed";
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace eng
