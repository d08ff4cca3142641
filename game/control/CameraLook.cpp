/*
 * Captures the starting rotations of body and camera, and lists the look settings by name for the
 * type builder.
 */
#include "game/control/CameraLook.h"

#include "engine/scene/Registry.h"

namespace game {

// Until this runs both fields hold all-zero quaternions, which are no rotations. Local rotations
// are taken, so the camera's is relative to its parent.
void CameraLook::StoreStartRotations(const eng::Transform& character, const eng::Transform& camera) {
  m_CharacterTargetRot = character.localRotation;
  m_CameraTargetRot = camera.localRotation;
}

void CameraLook::Reflect(eng::TypeBuilder<CameraLook>& t) {
  t.Field("XSensitivity", &CameraLook::XSensitivity)
      .Field("YSensitivity", &CameraLook::YSensitivity)
      .Field("clampVerticalRotation", &CameraLook::clampVerticalRotation)
      .Field("MinimumX", &CameraLook::MinimumX)
      .Field("MaximumX", &CameraLook::MaximumX)
      .Field("smooth", &CameraLook::smooth)
      .Field("smoothTime", &CameraLook::smoothTime)
      .Field("lockCursor", &CameraLook::lockCursor)
      .Field("m_CharacterTargetRot", &CameraLook::m_CharacterTargetRot)
      .Field("m_CameraTargetRot", &CameraLook::m_CameraTargetRot)
      .Field("m_cursorIsLocked", &CameraLook::m_cursorIsLocked);
}

}  // namespace game
