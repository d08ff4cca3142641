/*
 * Registers the engine's Transform class as a component under the name Transform.
 */
#include "engine/scene/CoreComponents.h"

#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace eng {

void RegisterCoreComponents() { Registry::Instance().Register<Transform>("Transform"); }

}  // namespace eng
