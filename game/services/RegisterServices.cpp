#include "engine/scene/Registry.h"
#include "game/GameComponents.h"

namespace game {

void RegisterServices() {
  [[maybe_unused]] auto& r = eng::Registry::Instance();
}

}  // namespace game
