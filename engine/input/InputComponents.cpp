/*
 * Registers the input components with the shared Registry, under their names.
 */
#include "engine/input/InputComponents.h"

#include "engine/input/Joystick.h"
#include "engine/scene/Registry.h"

namespace eng {

void RegisterInputComponents() {
  auto& r = Registry::Instance();
  r.Register<Joystick>("Joystick");
}

}  // namespace eng
