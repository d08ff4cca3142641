#pragma once
// The app host on the desktop: opens https, http and market addresses with
// xdg-open, started without a shell; anything else is refused with a log
// line. Headless (and in tests) addresses are only recorded.

#include <string>

#include "engine/core/Application.h"

namespace eng {

class DesktopHost : public ApplicationHost {
 public:
  DesktopHost(bool headless, std::string identifier) : mHeadless(headless), mIdentifier(std::move(identifier)) {}
  bool OpenURL(const std::string& url) override;
  std::string Identifier() const override { return mIdentifier; }
  void SetIdentifier(std::string id) { mIdentifier = std::move(id); }
  void Quit() override { mQuit = true; }
  bool QuitRequested() const { return mQuit; }
  /// Only https, http and market addresses may be opened.
  static bool IsAllowed(const std::string& url);

 private:
  bool mHeadless;
  std::string mIdentifier;
  bool mQuit = false;
};

}  // namespace eng
