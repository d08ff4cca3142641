#include "engine/scene/Registry.h"
#include "game/GameComponents.h"

namespace game {

void RegisterControl() {
  [[maybe_unused]] auto& r = eng::Registry::Instance();
}

}  // namespace game
