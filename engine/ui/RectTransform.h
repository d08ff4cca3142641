#pragma once
// Rect layout of a UI element inside its parent rect: anchors (0..1 of the
// parent), pivot (0..1 of itself), position of the pivot relative to the
// anchor point, and size, in canvas units (reference 1280x720). In portrait a
// PortraitRect on the same object gives these values instead; a parent with a
// FlowLayout places its children in its cells.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // canvas units, origin top-left, y down
  bool Contains(const glm::vec2& p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  glm::vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class RectTransform : public Component {
 public:
  static void Reflect(TypeBuilder<RectTransform>& t);
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f};  // +y is up, as designers think of it
  glm::vec2 sizeDelta{100.f, 100.f};

  /// The element's rect in canvas units, from its parents' rects.
  Rect WorldRect() const;
};

}  // namespace eng
