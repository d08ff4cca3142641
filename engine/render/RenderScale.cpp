/*
 * Picks the scene's resolution from a pixel budget; a scale applies to both sides, hence the
 * square root.
 */
#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace eng {

float RenderScale::ForScreen(glm::ivec2 screen) {
  double pixels = double(std::max(screen.x, 1)) * double(std::max(screen.y, 1));
  double s = std::sqrt(1280.0 * 720.0 / pixels);
  // 1920x1080 gives 0.667, so 0.65 and a 1248x702 scene.
  s = std::floor(s * 20.0 + 1e-6) / 20.0;  // down to a step: never more pixels than the budget
  return std::clamp(float(s), kMin, kMax);
}

glm::ivec2 RenderScale::SceneSize(glm::ivec2 screen, float scale) {
  // std::clamp cannot bound a NaN, so it becomes kMax first.
  scale = std::clamp(std::isfinite(scale) ? scale : kMax, kMin, kMax);
  return {std::max(1, int(std::lround(float(screen.x) * scale))),
          std::max(1, int(std::lround(float(screen.y) * scale)))};
}

}  // namespace eng
