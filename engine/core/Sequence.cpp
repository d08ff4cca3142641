/*
 * Decides when a suspended coroutine may run and resumes it. The awaiters store a wake time and
 * frame in the promise, and Due checks both.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Time.h"

namespace eng {

namespace {
// Float sums of frame times land a hair short of whole seconds.
constexpr double kTimeSlack = 1e-6;
}  // namespace

bool Sequence::Due(double now, std::int64_t frame) const {
  if (Done()) return false;
  const auto& p = mHandle.promise();
  // The frame test makes even a zero-second wait last until a later frame.
  return frame >= p.wakeFrame && now + kTimeSlack >= p.wakeAt;
}

std::exception_ptr Sequence::Resume() {
  if (Done()) return nullptr;
  mHandle.resume();
  auto error = mHandle.promise().error;
  // Cleared so that one exception is not returned twice.
  mHandle.promise().error = nullptr;
  return error;
}

void WaitForSeconds::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().wakeAt = Time::S().time + seconds;
  h.promise().wakeFrame = Time::S().frameCount + 1;
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().wakeAt = Time::S().time;
  h.promise().wakeFrame = Time::S().frameCount + 1;
}

}  // namespace eng
