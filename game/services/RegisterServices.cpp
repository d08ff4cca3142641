/*
 * Registers the analytics and ads service types with the engine's shared registry, each under its
 * string name.
 */
#include "engine/scene/Registry.h"
#include "game/GameComponents.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"

namespace game {

void RegisterServices() {
  auto& r = eng::Registry::Instance();
  r.Register<Analytics>("Analytics");
  r.Register<AdsManager>("AdsManager");
}

}  // namespace game
