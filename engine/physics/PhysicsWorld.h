#pragma once
// The Bullet world of one runtime: colliders, bodies, capsules, queries and
// trigger contact, stepped by the frame loop.
//
// Transforms are pushed into Bullet before every step and before the first
// query of each frame (SyncTransforms forces it), but only for colliders whose
// object, an ancestor, parent or shape fields changed since; dynamic bodies
// write their pose back after the step. A ray or sphere cast never hits a collider that
// contains its origin, so the centre ray from a camera inside the player's
// own capsule passes out through it, as it would in any common engine.
//
// Trigger contact: after each step every trigger is tested against the
// world; enter and exit are queued and delivered by DeliverPhysicsEvents to
// the components on both objects. A collider that is disabled, deactivated or
// destroyed while inside a trigger gets its exit at once, while it still
// exists. Static colliders never touch static triggers.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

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
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                  unsigned layerMask, QueryTriggers triggers);
  /// Pushes every changed collider's Transform and shape fields into Bullet now.
  void SyncTransforms();
  /// How often a static, trigger or capsule pose has been pushed into Bullet.
  std::uint64_t Reposes() const;

  void PhysicsStep(float dt) override;
  void DeliverPhysicsEvents() override;
  void OnObjectDeactivated(GameObject& object) override;
  void OnComponentDestroyed(Component& component) override;

 private:
  // The components' side of the world (PhysicsWorldInternal.h) and its Bullet state.
  friend class PhysicsWorldInternal;
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace eng
