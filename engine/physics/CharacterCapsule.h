#pragma once
// The character capsule mover: collide-and-slide on convex sweeps. It never
// tunnels, climbs steps up to stepOffset and slopes up to slopeLimit, and
// reports every collider it touches to the OnCapsuleHit of its object's
// components during the move. It takes part in trigger contact with its
// object's tag, and rays from elsewhere hit it like any collider.
//
// The capsule stays upright whatever its object's rotation; `center` is an
// offset from the object's position in world axes.

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Reflect.h"

namespace eng {

class CharacterCapsule : public Collider {
 public:
  static void Reflect(TypeBuilder<CharacterCapsule>& t);
  float radius = 0.5f;
  float height = 2.f;
  float skinWidth = 0.08f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.f;  // degrees

  /// Moves by `displacement` (world units); returns this move's CollisionFlags:
  /// Above from the rise, Sides from the slide, Below from the settle onto
  /// ground. Each collider touched is reported once per move to OnCapsuleHit;
  /// during those callbacks velocity() and collisionFlags() still describe the previous move.
  unsigned Move(const glm::vec3& displacement);
  /// Grounded as the last move left it.
  bool isGrounded() const { return mGrounded; }
  /// Displacement actually made by the last move, over the step time.
  glm::vec3 velocity() const { return mVelocity; }
  unsigned collisionFlags() const { return mFlags; }
  /// World position of the capsule's centre.
  glm::vec3 WorldCenter() const;

 private:
  bool mGrounded = false;
  glm::vec3 mVelocity{0.f};
  unsigned mFlags = CollisionNone;
};

}  // namespace eng
