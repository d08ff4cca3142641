/*
 * Keeps each pose as local values and works out world values on demand by walking up the parents.
 * Nothing is cached, so a change to a local field shows at once in all descendants, at a cost that
 * grows with depth. World setters convert back into the parent's space, and Euler angles pass
 * through one pair of conversions.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  // Values a hair below 360 become 0, so a tiny negative angle such as -0.00001 does not read back
  // as 359.99999.
  if (r >= 360.f - 1e-4f) r = 0.f;
  if (std::fabs(r) < 1e-4f) r = 0.f;
  return r;
}
}  // namespace

glm::quat Transform::FromEuler(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;  // z first, then x, then y
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row]. R = Ry Rx Rz.
  float r12 = m[2][1];  // row 1, col 2 = -sin x
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  float x = std::asin(std::clamp(-r12, -1.f, 1.f));
  float y, z;
  if (std::fabs(r12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: fold roll into yaw
    // Within about a quarter degree of vertical, yaw and roll turn about the same axis and cannot
    // be told apart. Euler (90, 30, 10) reads back as (90, 20, 0), the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::SetParent(Transform* parent) {
  if (parent == mParent) return;
  // The walk starts at the new parent itself, so parenting to oneself or to a descendant leaves
  // the hierarchy unchanged.
  for (Transform* p = parent; p; p = p->mParent)
    if (p == this) return;  // never a cycle
  if (mParent) {
    // From the back: the newest children leave first when a list is taken apart.
    auto& c = mParent->mChildren;
    // next(it).base() is the forward iterator to the element that the reverse iterator points at.
    if (auto it = std::find(c.rbegin(), c.rend(), this); it != c.rend()) c.erase(std::next(it).base());
  }
  mParent = parent;
  if (mParent) mParent->mChildren.push_back(this);
}

void Transform::DetachChildren() {
  // The links are cut directly because SetParent would erase from mChildren during the loop.
  for (Transform* child : mChildren) child->mParent = nullptr;
  mChildren.clear();
}

glm::mat4 Transform::LocalMatrix() const {
  // A point is scaled first, then rotated, then moved.
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

glm::mat4 Transform::LocalToWorld() const { return mParent ? mParent->LocalToWorld() * LocalMatrix() : LocalMatrix(); }

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::position() const {
  return mParent ? glm::vec3(mParent->LocalToWorld() * glm::vec4(localPosition, 1.f)) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
  // Goes through the inverse of the parent's matrix, so no ancestor may have a zero scale.
  localPosition = mParent ? glm::vec3(mParent->WorldToLocal() * glm::vec4(world, 1.f)) : world;
}

glm::quat Transform::rotation() const {
  return mParent ? glm::normalize(mParent->rotation() * localRotation) : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
  // Solves parent * local = world for local; normalizing stops rounding errors from building up.
  localRotation = mParent ? glm::normalize(glm::inverse(mParent->rotation()) * world) : world;
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(FromEuler(d)); }
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { localRotation = FromEuler(d); }

// Multiplies scales per axis and ignores rotation, so it is not exact when a rotated child sits
// under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const { return mParent ? mParent->lossyScale() * localScale : localScale; }

glm::vec3 Transform::forward() const { return glm::normalize(rotation() * glm::vec3(0, 0, 1)); }
glm::vec3 Transform::right() const { return glm::normalize(rotation() * glm::vec3(1, 0, 0)); }
glm::vec3 Transform::up() const { return glm::normalize(rotation() * glm::vec3(0, 1, 0)); }

void Transform::Rotate(const glm::vec3& euler, Space space) {
  glm::quat q = FromEuler(euler);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; on the left, as below, about
    // the world's.
    localRotation = glm::normalize(localRotation * q);
  } else {
    SetRotation(glm::normalize(q * rotation()));
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    localRotation = glm::normalize(localRotation * q);
  } else {
    SetRotation(glm::normalize(q * rotation()));
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Turns the offset from the point, not the position itself: (2, 0, 0) turned 90 degrees about
  // the up axis through (1, 0, 0) lands at (1, 0, -1).
  SetPosition(point + q * (position() - point));
  SetRotation(glm::normalize(q * rotation()));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1.f)); }

// Uses rotation alone, so scale and position leave the vector's length unchanged.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }

}  // namespace eng
