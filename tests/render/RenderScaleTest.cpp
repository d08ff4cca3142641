// The scene's default share of the screen: every pixel up to the pixels of
// 1280x720, fewer on larger screens, never under half.
#include <gtest/gtest.h>

#include "engine/render/RenderScale.h"

using eng::RenderScale;

TEST(RenderScaleTest, DefaultKeepsAboutTheShadingOf720pOnAnyScreen) {
  struct Case {
    glm::ivec2 screen;
    float scale;
  };
  const Case cases[] = {
      {{640, 360}, 1.f},    {{1280, 720}, 1.f},    {{720, 1280}, 1.f},  // a phone held upright counts the same
      {{1366, 768}, 0.9f},  {{1920, 1080}, 0.65f}, {{1080, 2400}, 0.55f},
      {{3840, 2160}, 0.5f},  // would want 1/3: half at the least
      {{0, 0}, 1.f},         // a minimised window has no size yet
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(RenderScale::ForScreen(c.screen), c.scale) << c.screen.x << "x" << c.screen.y;
}

TEST(RenderScaleTest, SceneSizeIsClampedRoundedAndNeverEmpty) {
  struct Case {
    glm::ivec2 screen;
    float scale;
    glm::ivec2 scene;
  };
  const Case cases[] = {
      {{1920, 1080}, 0.65f, {1248, 702}}, {{1920, 1080}, 0.1f, {960, 540}},
      {{1920, 1080}, 2.f, {1920, 1080}},  {{1, 1}, 0.5f, {1, 1}},
      {{1001, 3}, 0.5f, {501, 2}},
  };
  for (const Case& c : cases) {
    glm::ivec2 got = RenderScale::SceneSize(c.screen, c.scale);
    EXPECT_EQ(got, c.scene) << c.screen.x << "x" << c.screen.y << " at " << c.scale;
  }
}
