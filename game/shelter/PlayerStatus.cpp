/*
 * Holds one crew member's condition and decides its death. Rations trade a unit of QuestManager's
 * stock for a full refill, and NextDay lowers food and water. NextDay does not test for death
 * itself, so a CheckStatus call has to follow it, as PlayersManager does. Deaths go through Die,
 * which zeroes the values and hides the member.
 */
#include "game/shelter/PlayerStatus.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/shelter/QuestManager.h"

namespace game {

void PlayerStatus::Start() {
  questManager.Reset(eng::FindObjectOfType<QuestManager>());
  buttonAddFood->onClick.AddListener([this] { AddFood(); }, this);
  buttonAddWater->onClick.AddListener([this] { AddWater(); }, this);
  SetFoodText(foodStatus);
  SetWaterText(waterStatus);
  // Comes last because it may end in Die, which rewrites both labels and hides the object.
  CheckStatus();
}

void PlayerStatus::AddFood() {
  // Refuses only at 7 or more. At 6 a ration still costs a whole unit and adds just 1.
  if (foodStatus > kFoodCap - 1) return;
  if (questManager->CheckFood() < 1) return;
  foodStatus = kFoodCap;
  // Besides taking the unit, this redraws the stock labels on the shelter screen.
  questManager->OperateFood(-1);
  SetFoodText(kFoodCap);
}

void PlayerStatus::AddWater() {
  // With a cap of 4, a member at 3 is still served and one at 4 is not.
  if (waterStatus > kWaterCap - 1) return;
  if (questManager->CheckWater() < 1) return;
  waterStatus = kWaterCap;
  questManager->OperateWater(-1);
  SetWaterText(kWaterCap);
}

void PlayerStatus::NextDay() {
  // Keeps the dead at 0 instead of letting them count down below it.
  if (deathStatus) return;
  // A value set as low as it goes stays there rather than wrapping round to full.
  if (foodStatus > std::numeric_limits<int>::min()) foodStatus -= 1;
  if (waterStatus > std::numeric_limits<int>::min()) waterStatus -= 1;
  SetFoodText(foodStatus);
  SetWaterText(waterStatus);
}

void PlayerStatus::Restore(int food, int water, bool dead) {
  foodStatus = food;
  waterStatus = water;
  SetFoodText(foodStatus);
  SetWaterText(waterStatus);
  // Must come after the values are set, since Die overwrites them with zeros. Passing false does
  // not bring a dead member back.
  if (dead) Die();
}

void PlayerStatus::CheckStatus() {
  foodStatus = std::min(foodStatus, kFoodCap);
  waterStatus = std::min(waterStatus, kWaterCap);
  energyStatus = std::min(energyStatus, kEnergyCap);
  healthStatus = std::min(healthStatus, kHealthCap);
  injuryStatus = std::min(injuryStatus, kInjuryCap);
  // One exhausted value is enough: food 7 with water 0 is still fatal.
  bool starved = foodStatus <= 0 || waterStatus <= 0 || energyStatus <= 0 || healthStatus <= 0 || injuryStatus <= 0;
  // Members already dead pass through Die again, which takes back a ration given after death.
  if (starved || deathStatus) Die();
}

void PlayerStatus::Die() {
  foodStatus = waterStatus = energyStatus = healthStatus = injuryStatus = 0;
  deathStatus = true;
  // Only the object is hidden. PlayersManager goes on reading deathStatus from this component for
  // its all-dead test.
  gameObject().SetActive(false);
  SetFoodText(0);
  SetWaterText(0);
}

void PlayerStatus::SetFoodText(int value) { textFood->text = "Food: " + std::to_string(value); }

void PlayerStatus::SetWaterText(int value) { textWater->text = "Water: " + std::to_string(value); }

void PlayerStatus::Reflect(eng::TypeBuilder<PlayerStatus>& t) {
  t.Field("foodStatus", &PlayerStatus::foodStatus)
      .Field("waterStatus", &PlayerStatus::waterStatus)
      .Field("energyStatus", &PlayerStatus::energyStatus)
      .Field("healthStatus", &PlayerStatus::healthStatus)
      .Field("injuryStatus", &PlayerStatus::injuryStatus)
      .Field("deathStatus", &PlayerStatus::deathStatus)
      .Field("textFood", &PlayerStatus::textFood)
      .Field("textWater", &PlayerStatus::textWater)
      .Field("buttonAddFood", &PlayerStatus::buttonAddFood)
      .Field("buttonAddWater", &PlayerStatus::buttonAddWater)
      .Field("questManager", &PlayerStatus::questManager)
      .Method("AddFood", &PlayerStatus::AddFood)
      .Method("AddWater", &PlayerStatus::AddWater)
      .Method("CheckStatus", &PlayerStatus::CheckStatus)
      .Method("NextDay", &PlayerStatus::NextDay);
}

}  // namespace game
