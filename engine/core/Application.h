#pragma once
// The app as the platform sees it: opening addresses, its own package
// identifier, quitting. The host decides what opening means (the desktop
// starts a browser; headless runs and tests only record the address).

#include <string>
#include <vector>

namespace eng {

class ApplicationHost {
 public:
  virtual ~ApplicationHost() = default;
  /// Opens the address. Returns false when it was refused.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual std::string Identifier() const = 0;
  /// The app's own package identifier, as the first scene configures it.
  virtual void SetIdentifier(std::string) {}
  virtual void Quit() {}
};

class Application {
 public:
  static bool OpenURL(const std::string& url);
  /// The app's own package identifier ("com.example.app").
  static std::string identifier();
  static void Quit();
  /// Every address handed to OpenURL in this run, accepted or not.
  static const std::vector<std::string>& OpenedURLs() { return sOpened; }
  static void ResetRecord() { sOpened.clear(); }

  static void SetHost(ApplicationHost* host) { sHost = host; }
  static ApplicationHost* Host() { return sHost; }

 private:
  static inline ApplicationHost* sHost = nullptr;
  static inline std::vector<std::string> sOpened;
};

}  // namespace eng
