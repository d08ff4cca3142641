#pragma once
// Makes the last seconds of the countdown felt: under `urgentBelow` seconds
// the timer label turns red and pulses (size only; its text stays the
// countdown's own). Silent: it adds no sound.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

namespace game {

class GameCanvas;

class CountdownUrgency : public eng::Component {
 public:
  eng::Ref<GameCanvas> countdown;
  float urgentBelow = 10.f;
  glm::vec4 urgentColor{1.f, 0.22f, 0.16f, 1.f};
  float pulseScale = 0.18f;  ///< the label grows by up to this share of its size
  float pulseRate = 2.f;     ///< pulses per second

  // Run-time state; scripts and tests read it.
  bool urgent = false;

  void Start() override;
  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<CountdownUrgency>& t);

 private:
  glm::vec4 mCalmColor{1.f};
  float mCalmSize = 0.f;
};

}  // namespace game
