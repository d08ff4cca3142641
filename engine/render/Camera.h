#pragma once
// A perspective camera. The main camera is the active one tagged "MainCamera".

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Camera : public Component {
 public:
  static void Reflect(TypeBuilder<Camera>& t);
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 200.f;
  glm::vec4 backgroundColor{0.05f, 0.06f, 0.08f, 1.f};

  /// The first active camera on an object tagged "MainCamera", or nullptr.
  static Camera* main();
  /// World-space ray origin and direction through view point (0..1, 0..1).
  void ViewportRay(const glm::vec2& viewport, glm::vec3& origin, glm::vec3& direction) const;
  glm::mat4 ViewMatrix() const;
  /// The vertical angle drawn at `aspect` (width / height): `fieldOfView`,
  /// widened on a screen held upright so that the view across stays at least
  /// kMinPortraitAcross, though never beyond kMaxPortraitVertical.
  float VerticalFieldOfView(float aspect) const;
  glm::mat4 ProjectionMatrix(float aspect) const;

  static constexpr float kMinPortraitAcross = 55.f;
  static constexpr float kMaxPortraitVertical = 100.f;
};

}  // namespace eng
