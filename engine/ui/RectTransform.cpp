/*
 * Works out an element's rect by recursion up the hierarchy: WorldRect asks ContainerRect for the
 * parent's rect, which calls WorldRect on a parent that has a RectTransform, until a Canvas or the
 * top ends the climb. Nothing is cached, so each call walks the chain again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FlowLayout.h"
#include "engine/ui/PortraitRect.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

glm::ivec2 Screen() { return UiSystem::Current() ? UiSystem::Current()->ScreenSize() : glm::ivec2(1280, 720); }

// The rect children of `object` lay out in: a canvas is the whole canvas,
// another element its own rect.
Rect ContainerRect(const GameObject& object) {
  if (auto* canvas = object.GetComponent<Canvas>()) return canvas->CanvasRect(Screen());
  if (auto* rect = object.GetComponent<RectTransform>()) return rect->WorldRect();
  // An object with neither component is passed over: its children lay out in the nearest ancestor
  // that has one.
  const Transform* parent = object.transform().parent();
  if (parent) return ContainerRect(parent->gameObject());
  return Canvas().CanvasRect(Screen());
}

}  // namespace

Rect RectTransform::WorldRect() const {
  if (auto* canvas = gameObject().GetComponent<Canvas>()) return canvas->CanvasRect(Screen());
  const Transform* parent = transform().parent();
  Rect p = parent ? ContainerRect(parent->gameObject()) : Canvas().CanvasRect(Screen());
  // p goes in as the container's rect; when CellOf returns true it is the result, and the anchors
  // and size go unused.
  if (parent)
    if (auto* flow = parent->gameObject().GetComponent<FlowLayout>(); flow && flow->CellOf(gameObject(), p, p))
      return p;
  glm::ivec2 screen = Screen();
  const PortraitRect* tall = screen.y > screen.x ? gameObject().GetComponent<PortraitRect>() : nullptr;
  const glm::vec2& aMin = tall ? tall->anchorMin : anchorMin;
  const glm::vec2& aMax = tall ? tall->anchorMax : anchorMax;
  const glm::vec2& piv = tall ? tall->pivot : pivot;
  const glm::vec2& pos = tall ? tall->anchoredPosition : anchoredPosition;
  const glm::vec2& delta = tall ? tall->sizeDelta : sizeDelta;
  // Work bottom-up (+y up) inside the parent, then turn into the y-down rect.
  glm::vec2 size(p.w, p.h);
  glm::vec2 lo = aMin * size;
  glm::vec2 hi = aMax * size;
  // Equal anchors make sizeDelta the size itself. Anchors 0 and 1 make it a change to the parent's
  // size: -20 with pivot 0.5 leaves 10 units free on either side.
  glm::vec2 own = (hi - lo) + delta;
  glm::vec2 pivotAt = lo + (hi - lo) * piv + pos;
  glm::vec2 min = pivotAt - own * piv;
  // In a 1280x720 parent at the origin, the default fields with anchoredPosition (0, 100) give min
  // (590, 410), so the top is 720 - 510 = 210.
  return {p.x + min.x, p.y + p.h - (min.y + own.y), own.x, own.y};
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace eng
