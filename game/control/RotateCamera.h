#pragma once
// Turns OriginTransform about its own up axis with the virtual "Horizontal"
// axis, RotationSpeed degrees per second at full deflection.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

namespace game {

class RotateCamera : public eng::Component {
 public:
  float RotationSpeed = 15.f;
  eng::Ref<eng::Transform> OriginTransform;

  void Update() override;
  static void Reflect(eng::TypeBuilder<RotateCamera>& t);
};

}  // namespace game
