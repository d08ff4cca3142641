/*
 * Ties collider components to the current physics world. Enabling one registers it and disabling
 * removes it, both doing nothing when no world is current. The world's Bullet objects are built
 * later, at its next sync, which also picks up changed fields.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"

namespace eng {

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object and climbs. A Rigidbody not registered with the world is
  // passed over, so a higher ancestor's body can be found instead.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && PhysicsWorldInternal::InWorld(*rb)) return rb;
  return nullptr;
}

const std::string& Collider::tag() const { return gameObject().tag; }

void Collider::OnEnable() {
  if (auto* w = Physics::Current()) PhysicsWorldInternal::AddCollider(*w, *this);
}

void Collider::OnDisable() {
  if (auto* w = Physics::Current()) PhysicsWorldInternal::RemoveCollider(*w, *this);
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::Rebuild() {
  // Syncs the whole world, not just this collider.
  if (auto* w = Physics::Current(); w && mBackend) w->SyncTransforms();
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size); }

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::radius); }

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace eng
