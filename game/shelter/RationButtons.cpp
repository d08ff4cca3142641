/*
 * Compares each member's food and water with the stock that CheckFood and CheckWater report, and
 * writes the result into the buttons' normalColor every frame. Nothing happens until both managers
 * are found. The buttons' own colours are copied before the first tint, since normalColor is both
 * where they are read and where idleTint goes.
 */
#include "game/shelter/RationButtons.h"

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "game/shelter/PlayerStatus.h"
#include "game/shelter/PlayersManager.h"
#include "game/shelter/QuestManager.h"

namespace game {

void RationButtons::LateUpdate() {
  if (!mCrew) mCrew.Reset(eng::FindObjectOfType<PlayersManager>());
  if (!mQuest) mQuest.Reset(eng::FindObjectOfType<QuestManager>());
  if (!mCrew || !mQuest) return;
  const auto& crew = mCrew->_playerStatus;
  // While the crew's size stays the same the copy is not repeated; a second one could take
  // idleTint for a button's own colour. White fills the slot of an absent member or button, so
  // indices still match the crew.
  if (mFoodColor.size() != crew.size()) {
    mFoodColor.clear();
    mWaterColor.clear();
    for (auto& m : crew) {
      mFoodColor.push_back(m && m->buttonAddFood ? m->buttonAddFood->normalColor : glm::vec4(1.f));
      mWaterColor.push_back(m && m->buttonAddWater ? m->buttonAddWater->normalColor : glm::vec4(1.f));
    }
  }
  const int food = mQuest->CheckFood(), water = mQuest->CheckWater();
  for (std::size_t i = 0; i < crew.size(); ++i) {
    if (!crew[i]) continue;
    const PlayerStatus& m = *crew[i];
    if (m.buttonAddFood)
      m.buttonAddFood->normalColor = WouldFeed(m.foodStatus, PlayerStatus::kFoodCap, food) ? mFoodColor[i] : idleTint;
    if (m.buttonAddWater)
      m.buttonAddWater->normalColor =
          WouldFeed(m.waterStatus, PlayerStatus::kWaterCap, water) ? mWaterColor[i] : idleTint;
  }
}

void RationButtons::Reflect(eng::TypeBuilder<RationButtons>& t) { t.Field("idleTint", &RationButtons::idleTint); }

}  // namespace game
