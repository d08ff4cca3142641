#pragma once
// The app host, on the desktop and in the page alike: opens https, http and
// market addresses through the platform's opener (a launcher started without
// a shell, the address its one argument, or a new browser tab); anything else
// is refused with a log line. Headless (and in tests) addresses are only
// recorded.

#include <string>

#include "engine/core/Application.h"

namespace eng {

class AppHost : public ApplicationHost {
 public:
  AppHost(bool headless, std::string identifier) : mHeadless(headless), mIdentifier(std::move(identifier)) {}
  /// Refuses addresses IsAllowed rejects (log line, false). Headless: logs and
  /// returns true without opening. Otherwise starts the launcher and reaps it
  /// off the main thread; false when it could not be started.
  bool OpenURL(const std::string& url) override;
  std::string Identifier() const override { return mIdentifier; }
  void SetIdentifier(std::string id) override { mIdentifier = std::move(id); }
  void Quit() override { mQuit = true; }
  bool QuitRequested() const { return mQuit; }
  /// Only https, http and market addresses (scheme in any case, followed by
  /// "://" and something) without control characters may be opened.
  static bool IsAllowed(const std::string& url);
  /// The program that opens addresses on the desktop, looked up on PATH ("xdg-open").
  void SetLauncher(std::string program) { mLauncher = std::move(program); }

 private:
  bool mHeadless;
  std::string mIdentifier;
  std::string mLauncher = "xdg-open";
  bool mQuit = false;
};

}  // namespace eng
