/*
 * Turns a window size in pixels into a scale and a canvas size in canvas units. CanvasRect divides
 * by ScaleFactor, which therefore falls back to 1 instead of returning zero or less.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/Registry.h"

namespace eng {

float Canvas::ScaleFactor(const glm::ivec2& screen) const {
  float sx = referenceResolution.x > 0 ? float(screen.x) / referenceResolution.x : 1.f;
  float sy = referenceResolution.y > 0 ? float(screen.y) / referenceResolution.y : 1.f;
  float s = sy;
  if (matchMode == int(CanvasMatch::Smaller)) s = std::min(sx, sy);
  // For a 1080x1920 screen and a 1280x720 reference the scale is 1080 / 720 = 1.5, giving a
  // 720x1280 canvas.
  if (matchMode == int(CanvasMatch::Shorter)) {
    float shortRef = std::min(referenceResolution.x, referenceResolution.y);
    s = shortRef > 0 ? float(std::min(screen.x, screen.y)) / shortRef : 1.f;
  }
  return s > 0 ? s : 1.f;
}

Rect Canvas::CanvasRect(const glm::ivec2& screen) const {
  float s = ScaleFactor(screen);
  return {0.f, 0.f, float(screen.x) / s, float(screen.y) / s};
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchMode", &Canvas::matchMode)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace eng
