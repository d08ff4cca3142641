#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

glm::ivec2 Screen() { return UiSystem::Current() ? UiSystem::Current()->ScreenSize() : glm::ivec2(1280, 720); }

// The rect children of `object` lay out in: a canvas is the whole canvas,
// another element its own rect.
Rect ContainerRect(const GameObject& object) {
  if (auto* canvas = object.GetComponent<Canvas>()) return canvas->CanvasRect(Screen());
  if (auto* rect = object.GetComponent<RectTransform>()) return rect->WorldRect();
  const Transform* parent = object.transform().parent();
  if (parent) return ContainerRect(parent->gameObject());
  return Canvas().CanvasRect(Screen());
}

}  // namespace

Rect RectTransform::WorldRect() const {
  if (auto* canvas = gameObject().GetComponent<Canvas>()) return canvas->CanvasRect(Screen());
  const Transform* parent = transform().parent();
  Rect p = parent ? ContainerRect(parent->gameObject()) : Canvas().CanvasRect(Screen());
  // Work bottom-up (+y up) inside the parent, then turn into the y-down rect.
  glm::vec2 size(p.w, p.h);
  glm::vec2 lo = anchorMin * size;
  glm::vec2 hi = anchorMax * size;
  glm::vec2 own = (hi - lo) + sizeDelta;
  glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  glm::vec2 min = pivotAt - own * pivot;
  return {p.x + min.x, p.y + p.h - (min.y + own.y), own.x, own.y};
}

}  // namespace eng
