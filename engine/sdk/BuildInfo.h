#pragma once
// What a build says about itself in every analytics line: the app's
// version, the platform it runs on, and the commit it was built from.

namespace eng {

struct BuildInfo {
  static const char* AppVersion();  // "0.1.0"
  static const char* Platform();    // "desktop" or "web"
  static const char* BuildId();     // the commit, "-dirty" when built with changes; "unknown" outside git
};

}  // namespace eng
