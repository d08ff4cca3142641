#include "engine/app/DesktopHost.h"

#include <cctype>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/AddressOpener.h"

namespace eng {

namespace {

// A refused address may carry anything; keep the log entry on one line.
std::string Printable(const std::string& url) {
  std::string out;
  for (unsigned char c : url) {
    if (std::iscntrl(c)) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

}  // namespace

bool DesktopHost::IsAllowed(const std::string& url) {
  for (unsigned char c : url)
    if (std::iscntrl(c)) return false;  // a newline or escape has no place in an address
  auto colon = url.find("://");
  if (colon == std::string::npos || colon + 3 >= url.size()) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https" || scheme == "http" || scheme == "market";
}

pid_t DesktopHost::Spawn(const std::string& url, std::string& error) const {
  return AddressOpener::Spawn(mLauncher, url, error);
}

bool DesktopHost::OpenURL(const std::string& url) {
  if (!IsAllowed(url)) {
    Log::Warning("OpenURL refused (only https, http and market addresses): " + Printable(url));
    return false;
  }
  if (mHeadless) {
    Log::Info("OpenURL (headless, recorded only) " + url);
    return true;
  }
  if (AddressOpener::InPage()) {
    if (!AddressOpener::OpenInPage(url)) {
      Log::Error("OpenURL " + url + ": the browser did not open a new tab");
      return false;
    }
    Log::Info("OpenURL " + url);
    return true;
  }
  std::string error;
  pid_t pid = Spawn(url, error);
  if (pid < 0) {
    Log::Error("OpenURL " + url + ": " + error);
    return false;
  }
  AddressOpener::Reap(pid);  // the browser may take its time; the frame loop never waits for it
  Log::Info("OpenURL " + url);
  return true;
}

}  // namespace eng
