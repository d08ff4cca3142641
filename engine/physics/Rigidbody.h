#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Reflect.h"

namespace eng {

class Rigidbody : public Component {
 public:
  static void Reflect(TypeBuilder<Rigidbody>& t);
  float mass = 1.f;
  bool isKinematic = false;
  bool useGravity = true;

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  /// An impulse changes the velocity by impulse / mass.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The world's proxy for this body, owned by the world.
  friend class PhysicsWorldInternal;
  void* mBackend = nullptr;
};

}  // namespace eng
