// Any bytes as a scene file: it loads or gives one error naming the file, and
// a scene that loads runs three frames of the real game without a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path path = fs::temp_directory_path() / ("burrow-fuzz-scene-" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder config;  // no player's settings: every input runs the same
  static const bool registered = (game::RegisterGameComponents(), true);
  (void)registered;
  eng::RuntimeOptions options = eng::RuntimeOptions::ForTests();
  options.contentDir = BURROW_SOURCE_DIR;
  options.configDir = config.path.string();
  options.ads = "manual";  // no ad thread: the same input gives the same run
  eng::Runtime runtime(options);
  std::string error;
  if (runtime.Start(error) != 0) __builtin_trap();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!eng::SceneFile::LoadInto(runtime.world(), text, "fuzz.json", &runtime.assets(), error)) {
    if (error.rfind("fuzz.json", 0) != 0) __builtin_trap();  // one error naming the file
    return 0;
  }
  for (int frame = 0; frame < 3; ++frame) runtime.Frame();
  return 0;
}
