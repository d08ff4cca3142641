#include "engine/platform/GraphicsLoss.h"

#include <emscripten/html5.h>

#include <utility>

namespace eng {

namespace {

std::function<void()>& Restored() {
  static std::function<void()> restored;
  return restored;
}

EM_BOOL OnLost(int, const void*, void*) {
  // Taking the event is what asks the browser to give the context back.
  return EM_TRUE;
}

EM_BOOL OnRestored(int, const void*, void*) {
  if (Restored()) Restored()();
  return EM_TRUE;
}

}  // namespace

void GraphicsLoss::Watch(std::function<void()> restored) {
  Restored() = std::move(restored);
  bool on = bool(Restored());
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, on ? &OnLost : nullptr);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, on ? &OnRestored : nullptr);
}

}  // namespace eng
