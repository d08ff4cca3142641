#pragma once
// Mirrors its object along x once, before the first frame.

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class Flip : public eng::Component {
 public:
  void Start() override { ThisFlip(); }
  /// Negates the local scale's x; a second call restores it.
  void ThisFlip();
  static void Reflect(eng::TypeBuilder<Flip>& t);
};

}  // namespace game
