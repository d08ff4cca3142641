/*
 * Calls frame back to back on the caller's thread, adding no delay itself.
 */
#include "engine/platform/MainLoop.h"

#include <SDL.h>

namespace eng {

void MainLoop::Run(std::function<bool()> frame, std::function<void()> done) {
  while (frame()) {
  }
  done();
}

void MainLoop::Idle() { SDL_Delay(30); }

}  // namespace eng
