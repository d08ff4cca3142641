/*
 * Decides whether an address may leave the program and hands accepted ones to the platform's
 * opener. OpenURL goes through the scheme check, the headless shortcut and the launch in that
 * order, and each outcome leaves one log line.
 */
#include "engine/app/AppHost.h"

#include <cctype>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/AddressOpener.h"

namespace eng {

namespace {

// A refused address may carry anything; keep the log entry on one line.
std::string Printable(const std::string& url) {
  std::string out;
  // Unsigned, because std::iscntrl is undefined for negative values and the shift below must give
  // an index from 0 to 15.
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

bool AppHost::IsAllowed(const std::string& url) {
  for (unsigned char c : url)
    if (std::iscntrl(c)) return false;  // a newline or escape has no place in an address
  auto colon = url.find("://");
  if (colon == std::string::npos || colon + 3 >= url.size()) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https" || scheme == "http" || scheme == "market";
}

bool AppHost::OpenURL(const std::string& url) {
  if (!IsAllowed(url)) {
    Log::Warning("OpenURL refused (only https, http and market addresses): " + Printable(url));
    return false;
  }
  if (mHeadless) {
    Log::Info("OpenURL (headless, recorded only) " + url);
    return true;
  }
  std::string error;
  if (!AddressOpener::Open(mLauncher, url, error)) {
    Log::Error("OpenURL " + url + ": " + error);
    return false;
  }
  Log::Info("OpenURL " + url);
  return true;
}

}  // namespace eng
