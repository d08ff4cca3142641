#pragma once
// A second place for an element while the screen stands taller than it is
// wide: the same fields as its rect transform, used in place of them in
// portrait. One scene serves a phone held either way: two columns side by side
// in landscape, one above the other in portrait.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace eng {

class PortraitRect : public Component {
 public:
  static void Reflect(TypeBuilder<PortraitRect>& t);
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f};
  glm::vec2 sizeDelta{100.f, 100.f};
};

}  // namespace eng
