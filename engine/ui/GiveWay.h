#pragma once
// Draws its canvas only while `panel` is hidden: a guide layer under a
// full-screen panel would otherwise show through it, and its words would run
// into the panel's.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace eng {

class GiveWay : public Component {
 public:
  Ref<GameObject> panel;

  static void Reflect(TypeBuilder<GiveWay>& t);

  void LateUpdate() override;
};

}  // namespace eng
