/*
 * Turns a referenced transform, which need not be the component's own, by an input axis each
 * frame.
 */
#include "game/control/RotateCamera.h"

#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/scene/Registry.h"

namespace game {

void RotateCamera::Update() {
  float h = eng::VirtualInput::GetAxis("Horizontal");
  // Frame time makes the turn independent of frame rate: full deflection at 15 for 0.1 s gives 1.5
  // degrees.
  OriginTransform->Rotate(glm::vec3(0.f, 1.f, 0.f), h * eng::Time::deltaTime() * RotationSpeed, eng::Space::Self);
}

void RotateCamera::Reflect(eng::TypeBuilder<RotateCamera>& t) {
  t.Field("RotationSpeed", &RotateCamera::RotationSpeed).Field("OriginTransform", &RotateCamera::OriginTransform);
}

}  // namespace game
