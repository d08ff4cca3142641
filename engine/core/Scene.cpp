/*
 * Searches the objects in scene order, skipping empty slots and dead objects; the first match
 * wins.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace eng {

GameObject* Scene::Find(const std::string& path) const {
  for (auto& o : mObjects)
    if (o && o->IsAlive() && o->Path() == path) return o.get();
  return nullptr;
}

}  // namespace eng
