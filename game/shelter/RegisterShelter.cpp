#include "engine/scene/Registry.h"
#include "game/GameComponents.h"
#include "game/shelter/PlayerStatus.h"
#include "game/shelter/PlayersManager.h"
#include "game/shelter/QuestManager.h"
#include "game/shelter/QuestObjectsManager.h"

namespace game {

void RegisterShelter() {
  auto& r = eng::Registry::Instance();
  r.Register<QuestObjectsManager>("QuestObjectsManager");
  r.Register<PlayerStatus>("PlayerStatus");
  r.Register<PlayersManager>("PlayersManager");
  r.Register<QuestManager>("QuestManager");
}

}  // namespace game
