#pragma once
// Orbits its object around TargetPos about the world up axis at Speed degrees
// per second, turning with the orbit so it keeps facing the target the same way.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

namespace game {

class CamRotat : public eng::Component {
 public:
  float Speed = 7.5f;
  eng::Ref<eng::Transform> TargetPos;

  void Update() override;
  static void Reflect(eng::TypeBuilder<CamRotat>& t);
};

}  // namespace game
