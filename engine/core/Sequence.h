#pragma once
// Timed sequences: C++20 coroutines that belong to a component.
//
//   Sequence GameSceneManager::ShowMessage(std::string text, float delay) {
//     textMessage->SetText(text);
//     co_await WaitForSeconds(delay);
//     textMessage->SetText("");
//   }
//   StartSequence(ShowMessage("Free your hands!", 2.f));
//
// Starting one runs its first step at once, inside the starting call. A wait
// resumes at the first frame whose game time has reached the wake time (never
// in the frame that started the wait). The sequence ends with its component:
// when the object is destroyed or deactivated, or its scene unloaded.
// Parameters are copied into the coroutine frame; take them by value.

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace eng {

class Sequence {
 public:
  struct promise_type {
    double wakeAt = 0.0;
    std::int64_t wakeFrame = 0;  // earliest frame count at which to resume
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : mHandle(h) {}
  Sequence(Sequence&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      mHandle = std::exchange(o.mHandle, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool Valid() const { return bool(mHandle); }
  bool Done() const { return !mHandle || mHandle.done(); }
  /// Due when the clock has reached the wake time and a frame has passed.
  bool Due(double now, std::int64_t frame) const;
  /// Runs the next step. Returns the exception that escaped it, if any.
  std::exception_ptr Resume();
  void Reset() {
    if (mHandle) mHandle.destroy();
    mHandle = {};
  }

 private:
  Handle mHandle;
};

/// co_await WaitForSeconds(s): resume once s seconds of game time have passed.
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
