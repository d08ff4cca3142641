#pragma once
// One crew member: five status values with their caps, death, two labels and
// two ration buttons. Food and water drop by one a day; a ration refills one
// of them to its cap from the shelter's stock.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/shelter/IRationTarget.h"

namespace game {

class QuestManager;

class PlayerStatus : public eng::Component, public IRationTarget {
 public:
  static constexpr int kFoodCap = 7;
  static constexpr int kWaterCap = 4;
  static constexpr int kEnergyCap = 3;
  static constexpr int kHealthCap = 10;
  static constexpr int kInjuryCap = 10;

  int foodStatus = kFoodCap;
  int waterStatus = kWaterCap;
  int energyStatus = kEnergyCap;
  int healthStatus = kHealthCap;
  int injuryStatus = kInjuryCap;
  bool deathStatus = false;

  eng::Ref<eng::Text> textFood;
  eng::Ref<eng::Text> textWater;
  eng::Ref<eng::Button> buttonAddFood;
  eng::Ref<eng::Button> buttonAddWater;

  /// The scene's day cycle, found before the first frame.
  eng::Ref<QuestManager> questManager;

  /// Finds the day cycle, binds the ration buttons, shows the labels, checks the status.
  void Start() override;

  /// Refills food to its cap from one unit of stock; nothing above 6 or from an
  /// empty stock. Runs for a dead member too (the next check zeroes it again).
  void AddFood() override;
  /// As AddFood, for water (nothing above 3).
  void AddWater() override;
  /// Caps the five values (labels stay), then dies if any is 0 or less or death is set.
  void CheckStatus();
  /// One day older: food and water down by one, labels rewritten; nothing once dead.
  void NextDay();
  /// Back from the shooter range: the food, water and death the member had when the player left.
  void Restore(int food, int water, bool dead);

  static void Reflect(eng::TypeBuilder<PlayerStatus>& t);

 private:
  void SetFoodText(int value);
  void SetWaterText(int value);
  void Die();
};

}  // namespace game
