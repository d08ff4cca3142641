// The view's angles on screens held either way: a phone held upright keeps a
// useful width of the world, a landscape screen draws exactly the camera's
// own vertical angle, and the centre of the view stays on the camera's axis.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {

struct Angles {
  float across, vertical;  // degrees
};

Angles Drawn(const eng::Camera& camera, float aspect) {
  glm::mat4 p = camera.ProjectionMatrix(aspect);
  return {glm::degrees(2.f * std::atan(1.f / p[0][0])), glm::degrees(2.f * std::atan(1.f / p[1][1]))};
}

TEST(CameraTest, AnUprightScreenKeepsTheViewWideWithoutBendingTheTopAndBottom) {
  eng::Runtime rt(eng::RuntimeOptions::ForTests());
  auto& camera = rt.world().CreateObject("Main Camera").AddComponent<eng::Camera>();
  camera.fieldOfView = 65.f;
  struct Case {
    const char* screen;
    float aspect;
    float minAcross, maxVertical;
  };
  const Case cases[] = {
      {"720x1600", 720.f / 1600.f, 55.f, 100.f},
      {"1080x2400", 1080.f / 2400.f, 55.f, 100.f},
      {"900x1000, nearly square", 0.9f, 55.f, 65.01f},  // 65 degrees high is wide enough there
  };
  for (const Case& c : cases) {
    Angles a = Drawn(camera, c.aspect);
    EXPECT_GE(a.across, c.minAcross - 0.01f) << c.screen;
    EXPECT_LE(a.vertical, c.maxVertical + 0.01f) << c.screen;
    EXPECT_GE(a.vertical, 65.f - 0.01f) << c.screen;
  }
  // So tall that 55 degrees across would need more than 100 high: the height gives.
  EXPECT_NEAR(Drawn(camera, 0.25f).vertical, eng::Camera::kMaxPortraitVertical, 0.01f);
  // Held sideways nothing changes, and the camera's own setting is left as it was.
  EXPECT_NEAR(Drawn(camera, 1280.f / 720.f).vertical, 65.f, 0.01f);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 65.f);

  // The centre of the view, where the crosshair sits and the pick ray goes, is the forward axis.
  camera.transform().SetEulerAngles({20.f, 30.f, 0.f});
  glm::vec3 origin, direction;
  camera.ViewportRay({0.5f, 0.5f}, origin, direction);
  glm::vec3 forward = camera.transform().TransformDirection({0.f, 0.f, 1.f});
  EXPECT_NEAR(glm::distance(direction, forward), 0.f, 1e-5f);
}

}  // namespace
