#pragma once
// What the physics components ask of their world: joining and leaving it, a
// body's velocity and forces, and the sweeps the capsule mover stands on.
// Game code reads PhysicsWorld.h and Physics.h instead. The functions live
// in PhysicsWorld.cpp, beside the Bullet state they reach.

#include <glm/glm.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace eng {

class PhysicsWorld;
struct ColliderProxy;
struct BodyProxy;

/// One convex sweep of a character capsule.
struct CapsuleSweep {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
};

class PhysicsWorldInternal {
 public:
  static void AddCollider(PhysicsWorld& world, Collider& collider);
  static void RemoveCollider(PhysicsWorld& world, Collider& collider);
  static void AddBody(PhysicsWorld& world, Rigidbody& body);
  static void RemoveBody(PhysicsWorld& world, Rigidbody& body);
  static glm::vec3 BodyVelocity(PhysicsWorld& world, const Rigidbody& body);
  static void SetBodyVelocity(PhysicsWorld& world, Rigidbody& body, const glm::vec3& v);
  /// `point` is a world point, or nullptr for the centre of mass.
  static void ApplyForce(PhysicsWorld& world, Rigidbody& body, const glm::vec3& force, const glm::vec3* point,
                         ForceMode mode);

  /// Sweeps the capsule's shape from the world centre `from` by `delta`,
  /// skipping its own object and triggers. Hits the capsule moves away from are ignored.
  static bool SweepCapsule(PhysicsWorld& world, CharacterCapsule& capsule, const glm::vec3& from,
                           const glm::vec3& delta, CapsuleSweep& hit);
  /// Pushes a capsule centred at `center` out of whatever it overlaps; returns the freed centre.
  static glm::vec3 Depenetrate(PhysicsWorld& world, CharacterCapsule& capsule, const glm::vec3& center);
  /// Moves the capsule's Bullet object to the world centre `center`.
  static void PlaceCapsule(PhysicsWorld& world, CharacterCapsule& capsule, const glm::vec3& center);

  /// Whether the collider or body is in a world now.
  static bool InWorld(const Collider& collider);
  static bool InWorld(const Rigidbody& body);
  /// The world's proxy of a collider or body, or nullptr.
  static ColliderProxy* ProxyOf(const Collider& collider);
  static BodyProxy* ProxyOf(const Rigidbody& body);
  static void SetProxy(Collider& collider, ColliderProxy* proxy);
  static void SetProxy(Rigidbody& body, BodyProxy* proxy);
};

}  // namespace eng
