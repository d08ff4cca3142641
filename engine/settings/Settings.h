#pragma once
// Player settings, kept apart from the progress store because every new run
// wipes the store: $XDG_CONFIG_HOME/burrow/settings.json (or the data folder
// given by --data-dir). Unknown or broken entries fall back to defaults.

#include <map>
#include <string>

namespace eng {

struct Settings {
  float masterVolume = 1.f;
  float musicVolume = 0.8f;
  float effectsVolume = 1.f;
  float lookSensitivity = 1.f;
  bool invertLook = false;
  bool showTouchControls = true;
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  bool vsync = true;
  int maxFps = 0;
  /// Key name (SDL, or MouseLeft/MouseRight/MouseMiddle) -> virtual buttons or axis
  /// directions, comma-separated: "E" -> "Pick", "Space" -> "Jump,jumpBtn", "W" -> "Vertical+".
  std::map<std::string, std::string> bindings;

  static Settings Defaults();
  /// Reads the file; a missing file gives the defaults quietly. A broken file (not JSON, not an object, a
  /// folder) gives the defaults, a wrongly typed entry keeps its default; both fill `warning` naming the file.
  static Settings Load(const std::string& path, std::string& warning);
  /// Writes atomically (temporary file, then rename).
  bool Save(const std::string& path, std::string& error) const;
};

}  // namespace eng
