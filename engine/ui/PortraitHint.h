#pragma once
// Shows `target` only while the screen stands taller than it is wide: a note
// for scenes that play far better held sideways.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace eng {

class PortraitHint : public Component {
 public:
  static void Reflect(TypeBuilder<PortraitHint>& t);
  Ref<GameObject> target;

  void LateUpdate() override;
};

}  // namespace eng
