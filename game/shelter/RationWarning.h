#pragma once
// Colours a living crew member's food or water label while one more day at
// that level kills them, so the player sees whom to feed before Next day.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace game {

class PlayersManager;

class RationWarning : public eng::Component {
 public:
  glm::vec4 warningColor{1.f, 0.35f, 0.3f, 1.f};

  /// Whether a value at this level is gone after one more day.
  static bool LastDay(int value) { return value <= 1; }

  /// Colours each label by its member's value this frame.
  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<RationWarning>& t);

 private:
  eng::Ref<PlayersManager> mCrew;
  std::vector<glm::vec4> mFoodColor, mWaterColor;  // the labels' own colours
};

}  // namespace game
