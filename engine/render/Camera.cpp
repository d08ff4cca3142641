/*
 * Finds the active main camera in the current world and derives rays and view and projection
 * matrices from a camera's transform and lens fields. The results are worked out afresh on each
 * call, so changes to the fields show at once. The projection takes its angle from
 * VerticalFieldOfView, which may widen the authored one.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace eng {

Camera* Camera::main() {
  World* w = World::Current();
  if (!w) return nullptr;
  Camera* found = nullptr;
  w->ForEachObject([&](GameObject& o) {
    // ForEachObject runs on after a match; the `found` test makes the first one win.
    if (!found && o.tag == "MainCamera" && o.activeInHierarchy())
      if (auto* c = o.GetComponent<Camera>(); c && c->IsEnabled()) found = c;
  });
  return found;
}

void Camera::ViewportRay(const glm::vec2& viewport, glm::vec3& origin, glm::vec3& direction) const {
  // Depth 0 of a perspective camera is its own position.
  origin = transform().position();
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Maps 0..1 to -1..1 on a plane one unit ahead: (0.5, 0.5) gives (0, 0, 1), straight forward.
  glm::vec3 local{(viewport.x * 2.f - 1.f) * tanHalf * (16.f / 9.f), (viewport.y * 2.f - 1.f) * tanHalf, 1.f};
  direction = glm::normalize(transform().TransformDirection(local));
}

glm::mat4 Camera::ViewMatrix() const {
  // Our z is forward (left-handed); flip z to meet GL's right-handed view space.
  glm::mat4 world = transform().LocalToWorld();
  // Unit axes keep an object's scale out of the view; the translation column stays.
  world[0] = glm::vec4(glm::normalize(glm::vec3(world[0])), 0.f);
  world[1] = glm::vec4(glm::normalize(glm::vec3(world[1])), 0.f);
  world[2] = glm::vec4(glm::normalize(glm::vec3(world[2])), 0.f);
  glm::mat4 flip = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
  return flip * glm::inverse(world);
}

float Camera::VerticalFieldOfView(float aspect) const {
  if (!(aspect > 0.f) || aspect >= 1.f) return fieldOfView;
  // A fixed vertical angle on a tall screen leaves a slit across: a tunnel.
  float needed = glm::degrees(2.f * std::atan(std::tan(glm::radians(kMinPortraitAcross) * 0.5f) / aspect));
  // At aspect 0.5, 55 degrees across needs about 92.3 vertical; at 0.4 it needs about 105, cut to
  // 100. The outer max keeps a wider authored angle.
  return std::max(fieldOfView, std::min(needed, kMaxPortraitVertical));
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClipPlane, farClipPlane);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace eng
