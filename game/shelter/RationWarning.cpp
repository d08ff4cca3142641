/*
 * Recolours the crew's food and water texts every frame once a PlayersManager is found. A text's
 * own colour is copied before the first warning overwrites it.
 */
#include "game/shelter/RationWarning.h"

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/shelter/PlayersManager.h"

namespace game {

void RationWarning::LateUpdate() {
  if (!mCrew) {
    mCrew.Reset(eng::FindObjectOfType<PlayersManager>());
    if (!mCrew) return;
  }
  const auto& crew = mCrew->_playerStatus;
  if (mFoodColor.size() != crew.size()) {
    mFoodColor.clear();
    mWaterColor.clear();
    for (auto& m : crew) {
      mFoodColor.push_back(m->textFood->color);
      mWaterColor.push_back(m->textWater->color);
    }
  }
  for (std::size_t i = 0; i < crew.size(); ++i) {
    const PlayerStatus& m = *crew[i];
    // Death overrides the warning, so a dead member's labels return to their own colours. A living
    // member with food 1 and water 2 gets only the food label coloured.
    bool alive = !m.deathStatus;
    m.textFood->color = alive && LastDay(m.foodStatus) ? warningColor : mFoodColor[i];
    m.textWater->color = alive && LastDay(m.waterStatus) ? warningColor : mWaterColor[i];
  }
}

void RationWarning::Reflect(eng::TypeBuilder<RationWarning>& t) {
  t.Field("warningColor", &RationWarning::warningColor);
}

}  // namespace game
