#pragma once
// Files and folders the game writes (progress, settings, log, events, crash
// reports, screenshots) are the player's own: new files are made 0600 and new
// folders 0700, whatever the umask. What already exists keeps its mode, so a
// folder the player named is never changed.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace eng {

class PrivateFile {
 public:
  static constexpr unsigned kFileMode = 0600;
  static constexpr unsigned kFolderMode = 0700;

  /// Makes the folder and each missing parent; false with `ec` when one cannot be made.
  static bool MakeFolders(const std::filesystem::path& dir, std::error_code& ec);
  /// std::fopen for writing ("a" or "w"), the file made private when it is new.
  static std::FILE* Open(const std::string& path, const char* mode);
  /// Makes the file, empty, when it is missing, for a library that opens it by name.
  static void Create(const std::string& path);
  /// Writes `text` to `path.tmp` and renames it over `path`: a crash leaves the old file whole.
  static bool Replace(const std::string& path, const std::string& text, std::error_code& ec);
};

}  // namespace eng
