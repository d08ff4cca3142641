#pragma once
// The scene's directional light, shining along its object's forward axis,
// with the scene's ambient light and fog. The first active one is used; with
// none, a soft light from above the left shoulder and no fog.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Light : public Component {
 public:
  static void Reflect(TypeBuilder<Light>& t);
  glm::vec4 color{1.f, 0.96f, 0.9f, 1.f};
  float intensity = 1.f;
  glm::vec4 ambientColor{0.35f, 0.37f, 0.42f, 1.f};
  /// Hemisphere ambient: from the sky on faces turned up, from the ground on
  /// faces turned down, blended between. While both are left at zero,
  /// ambientColor comes from every side.
  glm::vec4 skyColor{0.f};
  glm::vec4 groundColor{0.f};
  glm::vec4 fogColor{0.05f, 0.06f, 0.08f, 1.f};
  /// Linear fog between these view distances; fogEnd <= fogStart means no fog.
  float fogStart = 0.f;
  float fogEnd = 0.f;
};

}  // namespace eng
