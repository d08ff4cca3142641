#pragma once
// Player settings, kept apart from the progress store because every new run
// wipes the store: $XDG_CONFIG_HOME/burrow/settings.json (or the data folder
// given by --data-dir). Unknown or broken entries fall back to defaults.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
  /// The 3D scene's share of the screen's width and height, 0.5..1 (the UI keeps
  /// every pixel). 0, the default, picks it from the screen's size; only a
  /// chosen scale is written to the file.
  float renderScale = 0;
  /// Key name (SDL, or MouseLeft/MouseRight/MouseMiddle) -> virtual buttons or axis
  /// directions, comma-separated: "E" -> "Pick", "Space" -> "Jump,jumpBtn", "W" -> "Vertical+".
  std::map<std::string, std::string> bindings;

  /// What reading the file had to say: one line each, naming the file.
  struct LoadReport {
    std::vector<std::string> warnings;
    /// The file was refused (too large, unreadable): saving must not write over it.
    bool keepFile = false;
  };

  /// Largest settings file read; anything bigger is not a settings file.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  static Settings Defaults();
  /// Reads the file; a missing file gives the defaults quietly. A broken file (not JSON, not an object, a
  /// folder, too large, unreadable) gives the defaults; a wrongly typed entry keeps its default, an unknown
  /// key is ignored, a number out of range is clamped; each says so in the report.
  static Settings Load(const std::string& path, LoadReport& report);
  /// The same, every warning joined into one line.
  static Settings Load(const std::string& path, std::string& warning);
  /// Writes atomically (temporary file, then rename).
  bool Save(const std::string& path, std::string& error) const;
};

}  // namespace eng
