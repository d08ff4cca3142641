#pragma once
// Look settings kept with the player controller. Before the first frame it
// stores the starting rotations of body and camera; the touchpad look of the
// controller has fixed factors of its own and reads none of this.

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

namespace game {

struct CameraLook {
  float XSensitivity = 2.f;
  float YSensitivity = 2.f;
  bool clampVerticalRotation = true;
  float MinimumX = -90.f;
  float MaximumX = 90.f;
  bool smooth = false;
  float smoothTime = 5.f;
  bool lockCursor = true;

  /// Stores the body's and the camera's local rotations.
  void StoreStartRotations(const eng::Transform& character, const eng::Transform& camera);

  glm::quat m_CharacterTargetRot{0.f, 0.f, 0.f, 0.f};
  glm::quat m_CameraTargetRot{0.f, 0.f, 0.f, 0.f};
  bool m_cursorIsLocked = true;

  static void Reflect(eng::TypeBuilder<CameraLook>& t);
};

}  // namespace game
