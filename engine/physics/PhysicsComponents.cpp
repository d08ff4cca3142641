/*
 * Registers the physics component types with the scene registry under string names; the box,
 * sphere and capsule colliders are registered with Collider as their base.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"

namespace eng {

void RegisterPhysicsComponents() {
  auto& r = Registry::Instance();
  r.Register<Collider>("Collider");
  r.Register<BoxCollider, Collider>("BoxCollider");
  r.Register<SphereCollider, Collider>("SphereCollider");
  r.Register<CapsuleCollider, Collider>("CapsuleCollider");
  r.Register<Rigidbody>("Rigidbody");
  r.Register<CharacterCapsule>("CharacterCapsule");
}

}  // namespace eng
