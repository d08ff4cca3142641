/*
 * Carries the shelter's stock and found objects between the preferences and the scene. Awake loads
 * the counts and switches on matching objects, QuestManager then changes the counts in place, and
 * SaveQuestObjects writes them back when asked.
 */
#include "game/shelter/QuestObjectsManager.h"

#include <algorithm>
#include <cstddef>

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Registry.h"

namespace game {
namespace {

// A stock larger than the shelf shows the whole shelf and stops there.
void ShowFirst(const std::vector<eng::Ref<eng::GameObject>>& objects, int count) {
  // The sign is tested before the cast, since a negative count would become a huge unsigned
  // number. A count of 5 with 3 objects shows 3.
  std::size_t shown = count > 0 ? std::min(std::size_t(count), objects.size()) : 0;
  for (std::size_t i = 0; i < shown; ++i) objects[i]->SetActive(true);
}

}  // namespace

void QuestObjectsManager::Awake() {
  // A key not yet stored gives an empty stock.
  _foodLeft = eng::Prefs::GetInt("Food", 0);
  _waterLeft = eng::Prefs::GetInt("Water", 0);
  ShowQuestObjects();
}

void QuestObjectsManager::ShowQuestObjects() {
  // Objects are only switched on here; those beyond the count keep the state they already had.
  ShowFirst(food, _foodLeft);
  ShowFirst(water, _waterLeft);
  for (auto& object : otherOjects)
    if (eng::Prefs::HasKey(object->name)) object->SetActive(true);
}

void QuestObjectsManager::SaveQuestObjects() {
  eng::Prefs::SetInt("Food", _foodLeft);
  eng::Prefs::SetInt("Water", _waterLeft);
  // The presence of the key is what ShowQuestObjects tests, so the 1 is just a marker. An inactive
  // object is skipped, and a key stored for it earlier stays.
  for (auto& object : otherOjects)
    if (object->activeSelf()) eng::Prefs::SetInt(object->name, 1);
}

void QuestObjectsManager::Reflect(eng::TypeBuilder<QuestObjectsManager>& t) {
  t.Field("food", &QuestObjectsManager::food)
      .Field("water", &QuestObjectsManager::water)
      .Field("otherOjects", &QuestObjectsManager::otherOjects)
      .Field("_foodLeft", &QuestObjectsManager::_foodLeft)
      .Field("_waterLeft", &QuestObjectsManager::_waterLeft)
      .Method("SaveQuestObjects", &QuestObjectsManager::SaveQuestObjects);
}

}  // namespace game
