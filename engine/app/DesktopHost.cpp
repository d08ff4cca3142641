#include "engine/app/DesktopHost.h"

#include "engine/core/Log.h"

namespace eng {

bool DesktopHost::IsAllowed(const std::string& url) {
  for (const char* scheme : {"https://", "http://", "market://"})
    if (url.rfind(scheme, 0) == 0) return true;
  return false;
}

bool DesktopHost::OpenURL(const std::string& url) {
  if (!IsAllowed(url)) {
    Log::Warning("OpenURL refused (only https, http and market addresses): " + url);
    return false;
  }
  Log::Info("OpenURL " + url);
  return true;
}

}  // namespace eng
