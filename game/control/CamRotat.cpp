#include "game/control/CamRotat.h"

#include "engine/core/Time.h"

namespace game {

void CamRotat::Update() {
  transform().RotateAround(TargetPos->position(), glm::vec3(0.f, 1.f, 0.f), Speed * eng::Time::deltaTime());
}

}  // namespace game
