#pragma once
// The root of a UI: its children are laid out in canvas units, scaled from a
// reference resolution (1280x720) to the window. Match by height (the default:
// the canvas is always 720 units high, its width follows the window's shape),
// by the smaller of the two factors (everything stays on screen on narrow
// windows, with spare room on the long side), or by the shorter side (that
// side is always the reference's shorter side, 720 units, whichever way the
// screen is held: a portrait phone gets a 720-unit-wide canvas with sizes a
// thumb can use, and the layout reflows along the long side).

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace eng {

enum class CanvasMatch { Height = 0, Smaller = 1, Shorter = 2 };

class Canvas : public Component {
 public:
  static void Reflect(TypeBuilder<Canvas>& t);
  glm::vec2 referenceResolution{1280.f, 720.f};
  int matchMode = int(CanvasMatch::Height);
  /// Canvases draw and take hits in this order; higher is on top.
  int sortingOrder = 0;

  /// Window pixels per canvas unit for a window of `screen` pixels.
  float ScaleFactor(const glm::ivec2& screen) const;
  /// The whole canvas in canvas units: (0, 0, screen / scale).
  Rect CanvasRect(const glm::ivec2& screen) const;
};

}  // namespace eng
