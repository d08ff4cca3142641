#include "engine/scene/Registry.h"
#include "game/GameComponents.h"
#include "game/gathering/FastPanelManager.h"
#include "game/gathering/GameCanvas.h"
#include "game/gathering/GameSceneManager.h"
#include "game/gathering/Item.h"
#include "game/gathering/Pick.h"
#include "game/gathering/ShelterCollider.h"

namespace game {

void RegisterGathering() {
  auto& r = eng::Registry::Instance();
  r.Register<Item>("Item");
  r.Register<FastPanelManager>("FastPanelManager");
  r.Register<GameSceneManager>("GameSceneManager");
  r.Register<Pick>("Pick");
  r.Register<ShelterCollider>("ShelterCollider");
  r.Register<GameCanvas>("GameCanvas");
}

}  // namespace game
