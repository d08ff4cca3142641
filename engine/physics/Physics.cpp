/*
 * Forwards the static queries and gravity calls to whichever world SetCurrent last installed, with
 * fixed answers when there is none.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace eng {

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, QueryTriggers triggers) {
  // Clearing hit here keeps a caller from reading an earlier result after a miss.
  if (!sCurrent) {
    hit = {};
    return false;
  }
  return sCurrent->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, unsigned layerMask, QueryTriggers triggers) {
  if (!sCurrent) {
    hit = {};
    return false;
  }
  return sCurrent->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

glm::vec3 Physics::gravity() { return sCurrent ? sCurrent->gravity : glm::vec3(0.f, -9.81f, 0.f); }

// Without a current world the value is dropped, not kept for a later one.
void Physics::SetGravity(const glm::vec3& g) {
  if (sCurrent) sCurrent->gravity = g;
}

}  // namespace eng
