#include "engine/platform/MainLoop.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace eng {

namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<void()> done;
};

void Step(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  std::unique_ptr<Loop> owned(loop);
  owned->done();
}

}  // namespace

void MainLoop::Run(std::function<bool()> frame, std::function<void()> done) {
  auto* loop = new Loop{std::move(frame), std::move(done)};
  // 0 fps: the browser's animation frames; no simulated endless loop, so main returns.
  emscripten_set_main_loop_arg(&Step, loop, 0, 0);
}

void MainLoop::Idle() {}

}  // namespace eng
