#include "engine/app/EngineComponents.h"
#include "engine/scene/Registry.h"

namespace eng {

void RegisterInputComponents() {
  [[maybe_unused]] auto& r = Registry::Instance();
}

}  // namespace eng
