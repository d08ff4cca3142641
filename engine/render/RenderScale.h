#pragma once
// How much smaller than the screen the 3D scene is drawn before it is scaled
// up (the UI always has every pixel). A phone's screen has more pixels than
// its GPU can shade sixty times a second; the scene keeps about as many
// pixels as a 1280x720 window has.

#include <glm/glm.hpp>

namespace eng {

struct RenderScale {
  static constexpr float kMin = 0.5f, kMax = 1.f;
  /// The default for a screen of that many pixels: 1 up to 1280x720, less
  /// above, never under kMin; in steps of 0.05 so a figure names its scale.
  static float ForScreen(glm::ivec2 screen);
  /// The scene's size for a screen and a scale (clamped to kMin..kMax), at least 1x1.
  static glm::ivec2 SceneSize(glm::ivec2 screen, float scale);
};

}  // namespace eng
