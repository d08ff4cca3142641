#include "game/gathering/CountdownTicks.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Registry.h"
#include "game/gathering/GameCanvas.h"

namespace game {

void CountdownTicks::Start() {
  // A run that starts inside the last seconds ticks from the next whole second down, not at once.
  float left = countdown ? countdown->timeLeft : 0.f;
  mNext = std::clamp(int(std::ceil(left)) - 1, 0, lastSeconds);
}

void CountdownTicks::LateUpdate() {
  if (!countdown || mNext <= 0) return;
  float left = countdown->timeLeft;
  if (left < 0.f || !countdown->timerRunning) {
    mNext = 0;  // timed out: its own sound says so
    return;
  }
  if (left > float(mNext)) return;
  // A long frame may pass two seconds at once: one tick for them, so ticks never pile up.
  while (mNext > 0 && left <= float(mNext)) --mNext;
  ++ticks;
  if (source && tick) source->PlayOneShot(*tick);
}

void CountdownTicks::Reflect(eng::TypeBuilder<CountdownTicks>& t) {
  t.Field("countdown", &CountdownTicks::countdown)
      .Field("source", &CountdownTicks::source)
      .Field("tick", &CountdownTicks::tick)
      .Field("lastSeconds", &CountdownTicks::lastSeconds)
      .Field("ticks", &CountdownTicks::ticks);
}

}  // namespace game
