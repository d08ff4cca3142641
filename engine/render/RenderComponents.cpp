#include "engine/app/EngineComponents.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"

namespace eng {

void RegisterRenderComponents() {
  auto& r = Registry::Instance();
  r.Register<Camera>("Camera");
}

}  // namespace eng
