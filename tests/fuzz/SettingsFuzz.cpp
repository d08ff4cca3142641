// Any bytes as the settings file: read, saved and read again, the player's
// settings come back the same, and nothing crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings/Settings.h"

namespace fs = std::filesystem;

namespace {

// The folder is made on the first call and reused for every later input in this process; the
// process id keeps parallel fuzzers apart.
const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("burrow-fuzz-settings-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Floats are compared exactly, so rounding in the saved text counts as a difference, and so does a
// NaN, which never equals itself. A field added to Settings is not checked until it is added here.
bool Same(const eng::Settings& a, const eng::Settings& b) {
  return a.masterVolume == b.masterVolume && a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume &&
         a.lookSensitivity == b.lookSensitivity && a.invertLook == b.invertLook &&
         a.showTouchControls == b.showTouchControls && a.windowWidth == b.windowWidth &&
         a.windowHeight == b.windowHeight && a.fullscreen == b.fullscreen && a.vsync == b.vsync &&
         a.maxFps == b.maxFps && a.bindings == b.bindings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = Folder() / "settings.json";
  // Folder makes only the outer directory, so Save has to create "saved" itself or the first input
  // traps.
  const fs::path saved = Folder() / "saved" / "settings.json";
  {
    // The block closes the stream, so the bytes are on disk before Load reads them.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::string warning, error;
  // Arbitrary bytes may well cause a warning, so this one is ignored; the second Load reads what
  // Save wrote and must give none.
  eng::Settings first = eng::Settings::Load(file.string(), warning);
  if (!first.Save(saved.string(), error)) __builtin_trap();
  std::string again;
  eng::Settings second = eng::Settings::Load(saved.string(), again);
  if (!again.empty() || !Same(first, second)) __builtin_trap();  // what was saved reads back as it was
  return 0;
}
