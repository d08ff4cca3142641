#pragma once
// The Bullet world of one runtime: colliders, bodies, capsules, queries and
// trigger contact, stepped by the frame loop.

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  glm::vec3 gravity = {0.f, -9.81f, 0.f};

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
               unsigned layerMask, QueryTriggers triggers);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                  float maxDistance, unsigned layerMask, QueryTriggers triggers);

  void PhysicsStep(float dt) override;
  void DeliverPhysicsEvents() override;
  void OnObjectDeactivated(GameObject& object) override;
  void OnComponentDestroyed(Component& component) override;

  struct Impl;
  Impl& impl() { return *mImpl; }

 private:
  std::unique_ptr<Impl> mImpl;
};

}  // namespace eng
