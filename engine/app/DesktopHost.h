#pragma once
// The app host on the desktop: opens https, http and market addresses with
// xdg-open, started without a shell and with the address as its one
// argument; anything else is refused with a log line. Headless (and in
// tests) addresses are only recorded.

#include <sys/types.h>

#include <string>

#include "engine/core/Application.h"

namespace eng {

class DesktopHost : public ApplicationHost {
 public:
  DesktopHost(bool headless, std::string identifier) : mHeadless(headless), mIdentifier(std::move(identifier)) {}
  /// Refuses addresses IsAllowed rejects (log line, false). Headless: logs and
  /// returns true without opening. Otherwise starts the launcher and reaps it
  /// off the main thread; false when it could not be started.
  bool OpenURL(const std::string& url) override;
  std::string Identifier() const override { return mIdentifier; }
  /// The app's own package identifier, as the first scene configures it.
  void SetIdentifier(std::string id) { mIdentifier = std::move(id); }
  void Quit() override { mQuit = true; }
  bool QuitRequested() const { return mQuit; }
  /// Only https, http and market addresses (scheme in any case, followed by
  /// "://" and something) without control characters may be opened.
  static bool IsAllowed(const std::string& url);
  /// The program that opens addresses, looked up on PATH ("xdg-open").
  void SetLauncher(std::string program) { mLauncher = std::move(program); }
  /// Starts the launcher with `url` as its only argument, no shell between.
  /// Returns the child's process id, or -1 with `error` set. The caller reaps it.
  pid_t Spawn(const std::string& url, std::string& error) const;

 private:
  bool mHeadless;
  std::string mIdentifier;
  std::string mLauncher = "xdg-open";
  bool mQuit = false;
};

}  // namespace eng
