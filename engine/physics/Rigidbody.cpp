/*
 * Passes a body component's calls on to whichever physics world is current at the moment of each
 * call. The component stores no velocity itself: without a current world, reads give zero and
 * writes are dropped, not kept for later. Enabling adds the body to that world; disabling and
 * destroying share one removal path.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/Registry.h"

namespace eng {

glm::vec3 Rigidbody::velocity() const {
  auto* w = Physics::Current();
  return w ? PhysicsWorldInternal::BodyVelocity(*w, *this) : glm::vec3(0.f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (auto* w = Physics::Current()) PhysicsWorldInternal::SetBodyVelocity(*w, *this, v);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (auto* w = Physics::Current()) PhysicsWorldInternal::ApplyForce(*w, *this, force, nullptr, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  // The pointer refers to the caller's argument, which may be a temporary, so it is good only
  // during this call.
  if (auto* w = Physics::Current()) PhysicsWorldInternal::ApplyForce(*w, *this, force, &worldPoint, mode);
}

void Rigidbody::OnEnable() {
  if (auto* w = Physics::Current()) PhysicsWorldInternal::AddBody(*w, *this);
}

void Rigidbody::OnDisable() {
  if (auto* w = Physics::Current()) PhysicsWorldInternal::RemoveBody(*w, *this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity);
}

}  // namespace eng
