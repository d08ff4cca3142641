#pragma once
// Physics queries as game code reads them, through the current world.

#include <glm/glm.hpp>
#include <limits>

#include "engine/physics/PhysicsTypes.h"

namespace eng {

class PhysicsWorld;

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  /// First hit along the ray within maxDistance. Triggers are skipped unless asked.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, unsigned layerMask = kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Ignore);
  /// Sweeps a sphere; on a miss hit.normal is the zero vector.
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, unsigned layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);

  static void SetCurrent(PhysicsWorld* world) { sCurrent = world; }
  static PhysicsWorld* Current() { return sCurrent; }

 private:
  static inline PhysicsWorld* sCurrent = nullptr;
};

}  // namespace eng
