#pragma once
// The longest a crew has held out, kept across runs in a file of its own in the
// settings folder (`best.json`): not in the progress store, which every new run
// wipes, and not in the settings file, which holds what the player chose.

#include <string>

namespace game {

class BestResult {
 public:
  static constexpr const char* kFileName = "best.json";

  /// The file in the running game's settings folder.
  static std::string DefaultPath();
  /// Days survived in the best run so far; -1 when none was kept. A file that is
  /// not readable or not ours says so in the log and counts as none.
  static int Read(const std::string& path);
  /// Keeps `days` when it beats the kept result and returns the best after it.
  /// A file that cannot be written says so in the log; the best still comes back.
  static int Record(const std::string& path, int days);
};

}  // namespace game
