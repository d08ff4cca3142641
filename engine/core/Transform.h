#pragma once
// Transform: position, rotation and scale relative to the parent, and the
// hierarchy. Conventions (fixed, tested): x right, y up, z forward; a positive
// angle about the up axis turns right (clockwise seen from above); a positive
// angle about the x axis tilts the view down; Euler angles apply z, then x,
// then y. Euler angles are read back in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

enum class Space { Self, World };

class Transform : public Component {
 public:
  glm::vec3 localPosition{0.f};
  glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale{1.f};

  Transform* parent() const { return mParent; }
  const std::vector<Transform*>& children() const { return mChildren; }
  /// Reparents; keeps the local values (not the world pose).
  void SetParent(Transform* parent);
  /// Every child at once to the root, keeping its local values.
  void DetachChildren();

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorld() const;
  glm::mat4 WorldToLocal() const;

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  /// Rotates by Euler angles (degrees) in own or world space.
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  /// Rotates about an axis (in own or world space) by degrees.
  void Rotate(const glm::vec3& axis, float degrees, Space space);
  /// Moves and turns the transform about a world point and world axis.
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;

  // Helpers shared by every Euler conversion.
  static glm::quat FromEuler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& q);

 private:
  Transform* mParent = nullptr;
  std::vector<Transform*> mChildren;
};

}  // namespace eng

#include "engine/core/GameObject.h"
