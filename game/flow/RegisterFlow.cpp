#include "engine/scene/Registry.h"
#include "game/GameComponents.h"
#include "game/flow/SaveSystem.h"

namespace game {

void RegisterFlow() {
  [[maybe_unused]] auto& r = eng::Registry::Instance();
  r.Register<SaveSystem>("SaveSystem");
}

}  // namespace game
