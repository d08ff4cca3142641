#pragma once
// Shows the best run kept across runs on the label of its own object ("Best:
// 6 days"), or nothing before the first game over.

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class BestResultLabel : public eng::Component {
 public:
  void OnEnable() override;

  static void Reflect(eng::TypeBuilder<BestResultLabel>&);
};

}  // namespace game
