/*
 * Restyles the countdown's timer label from the time left, which it reads but never changes. Start
 * remembers the label's own color and size, and LateUpdate derives both afresh from those, so the
 * growth never adds up and the label turns calm again if the time left rises.
 */
#include "game/gathering/CountdownUrgency.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "game/gathering/GameCanvas.h"

namespace game {

void CountdownUrgency::Start() {
  if (countdown && countdown->textTimer) {
    mCalmColor = countdown->textTimer->color;
    mCalmSize = countdown->textTimer->fontSize;
  }
}

void CountdownUrgency::LateUpdate() {
  if (!countdown || !countdown->textTimer) return;
  eng::Text& label = *countdown->textTimer;
  float left = countdown->timeLeft;
  urgent = left < urgentBelow;
  label.color = urgent ? urgentColor : mCalmColor;
  // Pulses while the seconds still run out; after the time-out it stays red and still.
  float pulse = 0.f;
  if (urgent && left >= 0.f)
    pulse = 0.5f - 0.5f * std::cos(float(eng::Time::time()) * pulseRate * glm::two_pi<float>());
  // With the default rate and scale, pulse swings from 0 to 1 and back twice a second: at time
  // 0.25 the cosine is -1, pulse is 1 and the label is 1.18 times its calm size.
  label.fontSize = mCalmSize * (1.f + pulseScale * pulse);
}

void CountdownUrgency::Reflect(eng::TypeBuilder<CountdownUrgency>& t) {
  t.Field("countdown", &CountdownUrgency::countdown)
      .Field("urgentBelow", &CountdownUrgency::urgentBelow)
      .Field("urgentColor", &CountdownUrgency::urgentColor)
      .Field("pulseScale", &CountdownUrgency::pulseScale)
      .Field("pulseRate", &CountdownUrgency::pulseRate)
      .Field("urgent", &CountdownUrgency::urgent);
}

}  // namespace game
