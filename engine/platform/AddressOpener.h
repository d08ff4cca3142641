#pragma once
// Opening an allowed address outside the game (the app host checks it first).
// Desktop: a launcher program started without a shell, the address its one
// argument. Web: a new browser tab.

#include <sys/types.h>

#include <string>

namespace eng {

class AddressOpener {
 public:
  /// Opens `url`: on the desktop starts `launcher` with it (Spawn) and reaps
  /// the child off the main thread; in the page a new tab with no link back
  /// to the game. False with `error` set when nothing could be opened.
  static bool Open(const std::string& launcher, const std::string& url, std::string& error);
  /// Desktop: starts `program` with `url` as its only argument; the child's id, or -1
  /// with `error` set. The caller reaps it (Reap).
  static pid_t Spawn(const std::string& program, const std::string& url, std::string& error);
  /// Waits for the child off the main thread, so the frame loop never does.
  static void Reap(pid_t pid);
};

}  // namespace eng
