/*
 * Moves its object along a circle around TargetPos, a step each frame.
 */
#include "game/control/CamRotat.h"

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

namespace game {

void CamRotat::Update() {
  // Scaled by frame time: at 7.5, half a second turns 3.75 degrees.
  transform().RotateAround(TargetPos->position(), glm::vec3(0.f, 1.f, 0.f), Speed * eng::Time::deltaTime());
}

void CamRotat::Reflect(eng::TypeBuilder<CamRotat>& t) {
  t.Field("Speed", &CamRotat::Speed).Field("TargetPos", &CamRotat::TargetPos);
}

}  // namespace game
