#pragma once
// Ray, sphere and capsule casts over one Bullet world. A cast never hits a
// collider that contains its origin; rays are answered on the broadphase with
// exact tests per shape. The caller has synced the world and checked the
// arguments: directions are unit length.

#include <glm/glm.hpp>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/internal/Proxies.h"

namespace eng {

class PhysicsQueries {
 public:
  explicit PhysicsQueries(btCollisionWorld& world) : mWorld(world) {}

  bool Ray(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, unsigned layerMask, QueryTriggers triggers,
           RaycastHit& hit) const;
  bool Sphere(const glm::vec3& origin, float radius, const glm::vec3& dir, float maxDistance, unsigned layerMask,
              QueryTriggers triggers, RaycastHit& hit) const;
  /// Sweeps a capsule's own object from `from` by `delta` on every layer,
  /// skipping triggers and the hits it moves away from.
  bool Capsule(const btCollisionObject& self, const btConvexShape& shape, const glm::vec3& from, const glm::vec3& delta,
               CapsuleSweep& hit) const;

 private:
  btCollisionWorld& mWorld;
};

}  // namespace eng
