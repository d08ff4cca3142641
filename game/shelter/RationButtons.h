#pragma once
// Dims a crew member's "+ Food" or "+ Water" while a press would change
// nothing (the member is already full, or the shelter has none left), so a
// new player is not left pressing a button that seems dead. Only the tint
// changes: the buttons take presses exactly as before.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"

namespace game {

class PlayersManager;
class QuestManager;

class RationButtons : public eng::Component {
 public:
  glm::vec4 idleTint{0.45f, 0.45f, 0.45f, 0.55f};  ///< over the button's own colour while it would do nothing

  /// Whether a ration at `status` out of `cap`, with `stock` left, would be taken.
  static bool WouldFeed(int status, int cap, int stock) { return status < cap && stock >= 1; }

  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<RationButtons>& t);

 private:
  eng::Ref<PlayersManager> mCrew;
  eng::Ref<QuestManager> mQuest;
  std::vector<glm::vec4> mFoodColor, mWaterColor;  // the buttons' own tints
};

}  // namespace game
