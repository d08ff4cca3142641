/*
 * Passes the app's requests to the host; without one, addresses are logged and count as opened,
 * and quitting does nothing.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace eng {

bool Application::OpenURL(const std::string& url) {
  sOpened.push_back(url);
  if (!sHost) {
    Log::Info("OpenURL " + url);
    return true;
  }
  return sHost->OpenURL(url);
}

std::string Application::identifier() { return sHost ? sHost->Identifier() : std::string("com.burrow.game"); }

void Application::Quit() {
  if (sHost) sHost->Quit();
}

}  // namespace eng
