#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"

namespace eng {

void RegisterPhysicsComponents() {
  auto& r = Registry::Instance();
  TypeBuilder<Collider> collider(r.Register<Collider>("Collider"));
  collider.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
  TypeBuilder<BoxCollider>(r.Register<BoxCollider, Collider>("BoxCollider")).Field("size", &BoxCollider::size);
  TypeBuilder<SphereCollider>(r.Register<SphereCollider, Collider>("SphereCollider"))
      .Field("radius", &SphereCollider::radius);
  TypeBuilder<CapsuleCollider>(r.Register<CapsuleCollider, Collider>("CapsuleCollider"))
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  TypeBuilder<Rigidbody>(r.Register<Rigidbody>("Rigidbody"))
      .Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity);
  TypeBuilder<CharacterCapsule>(r.Register<CharacterCapsule>("CharacterCapsule"))
      .Field("radius", &CharacterCapsule::radius)
      .Field("height", &CharacterCapsule::height)
      .Field("center", static_cast<glm::vec3 CharacterCapsule::*>(&CharacterCapsule::center))
      .Field("skinWidth", &CharacterCapsule::skinWidth)
      .Field("stepOffset", &CharacterCapsule::stepOffset)
      .Field("slopeLimit", &CharacterCapsule::slopeLimit);
}

}  // namespace eng
