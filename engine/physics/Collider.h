#pragma once
// Colliders: static, trigger, or on a rigid body (the Rigidbody on the same
// object or the nearest ancestor). The object's tag and layer come along.
// Size fields are read again whenever they change, and scale with the
// object: boxes per axis, spheres and capsules by their largest axis.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Collider : public Component {
 public:
  static void Reflect(TypeBuilder<Collider>& t);
  bool isTrigger = false;
  glm::vec3 center{0.f};

  /// The rigid body this collider moves with, or nullptr.
  Rigidbody* attachedRigidbody() const;
  const std::string& tag() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// Re-reads the shape after its fields changed (also done by every sync).
  void Rebuild();

 private:
  // The world's proxy for this collider, owned by the world.
  friend class PhysicsWorldInternal;
  void* mBackend = nullptr;
};

class BoxCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<BoxCollider>& t);
  glm::vec3 size{1.f};
};

class SphereCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<SphereCollider>& t);
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<CapsuleCollider>& t);
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;  // 0 x, 1 y, 2 z
};

}  // namespace eng
