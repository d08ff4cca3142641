#pragma once
// The character capsule mover: collide-and-slide on convex sweeps. It never
// tunnels, climbs steps up to stepOffset and slopes up to slopeLimit, and
// reports every collider it touches to the OnCapsuleHit of its object's
// components during the move. It takes part in trigger contact with its
// object's tag.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

class CharacterCapsule : public Component {
 public:
  float radius = 0.5f;
  float height = 2.f;
  glm::vec3 center{0.f};
  float skinWidth = 0.08f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.f;  // degrees

  /// Moves by `displacement` (world units); returns this move's CollisionFlags.
  unsigned Move(const glm::vec3& displacement);
  /// Grounded as the last move left it.
  bool isGrounded() const { return mGrounded; }
  /// Displacement actually made by the last move, over the step time.
  glm::vec3 velocity() const { return mVelocity; }
  unsigned collisionFlags() const { return mFlags; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void* mBackend = nullptr;

 private:
  bool mGrounded = false;
  glm::vec3 mVelocity{0.f};
  unsigned mFlags = CollisionNone;
  friend class PhysicsWorld;
};

}  // namespace eng
