#include "engine/platform/AddressOpener.h"

#include <emscripten.h>

namespace eng {

bool AddressOpener::Open(const std::string&, const std::string& url, std::string&) {
  // noopener: the new tab cannot reach back into the game's page (and so
  // window.open tells nothing of a blocked pop-up).
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
  return true;
}

pid_t AddressOpener::Spawn(const std::string& program, const std::string&, std::string& error) {
  error = "cannot start " + program + ": a web page starts no programs";
  return -1;
}

void AddressOpener::Reap(pid_t) {}

}  // namespace eng
