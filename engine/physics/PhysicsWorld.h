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

/// One convex sweep of a character capsule.
struct CapsuleSweep {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
};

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

  // --- plumbing for the physics components ---
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  glm::vec3 BodyVelocity(const Rigidbody& body);
  void SetBodyVelocity(Rigidbody& body, const glm::vec3& v);
  /// `point` is a world point, or nullptr for the centre of mass.
  void ApplyForce(Rigidbody& body, const glm::vec3& force, const glm::vec3* point, ForceMode mode);

  // --- what the capsule mover stands on ---
  /// Sweeps the capsule's shape from the world centre `from` by `delta`,
  /// skipping its own object and triggers. Hits the capsule moves away from are ignored.
  bool SweepCapsule(CharacterCapsule& capsule, const glm::vec3& from, const glm::vec3& delta, CapsuleSweep& hit);
  /// Pushes a capsule centred at `center` out of whatever it overlaps; returns the freed centre.
  glm::vec3 Depenetrate(CharacterCapsule& capsule, const glm::vec3& center);
  /// Moves the capsule's Bullet object to the world centre `center`.
  void PlaceCapsule(CharacterCapsule& capsule, const glm::vec3& center);

  struct Impl;
  Impl& impl() { return *mImpl; }

 private:
  std::unique_ptr<Impl> mImpl;
};

}  // namespace eng
