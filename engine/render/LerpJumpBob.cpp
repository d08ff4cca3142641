/*
 * Ramps one offset up to BobAmount and back to zero, one coroutine step a frame.
 */
#include "engine/render/LerpJumpBob.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

namespace eng {

Sequence LerpJumpBob::DoBobCycle() {
  // The floor lets each ramp run at least one step when BobDuration is zero or negative.
  float duration = std::max(BobDuration, 1e-6f);
  float t = 0.f;
  while (t < duration) {
    mOffset = BobAmount * (t / duration);
    t += Time::deltaTime();
    co_await NextFrame{};
  }
  t = 0.f;
  while (t < duration) {
    mOffset = BobAmount * (1.f - t / duration);
    t += Time::deltaTime();
    co_await NextFrame{};
  }
  mOffset = 0.f;
}

void LerpJumpBob::Reflect(TypeBuilder<LerpJumpBob>& t) {
  t.Field("BobDuration", &LerpJumpBob::BobDuration).Field("BobAmount", &LerpJumpBob::BobAmount);
}

}  // namespace eng
