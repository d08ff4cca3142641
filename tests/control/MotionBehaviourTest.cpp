/*
 * Tests three small motion scripts, each in a scene of its own written as text: an orbit around a
 * target, a pivot turned by an input axis, and a mirrored prop. Each test loads its objects, runs
 * frames of 0.02 s and compares the transforms with expected values, so 50 frames stand for one
 * second.
 */
#include "ControlFixture.h"
#include "game/control/CamRotat.h"
#include "game/control/Flip.h"
#include "game/control/RotateCamera.h"

using namespace eng;
using control_test::ControlFixture;

TEST_F(ControlFixture, CamRotatOrbitsClockwiseAtItsSpeedAndFollowsTheTarget) {
  struct Case {
    float speed;
    float expectDegrees;  // clockwise seen from above after one second
  };
  for (Case k : {Case{7.5f, 7.5f}, Case{0.f, 0.f}, Case{-30.f, -30.f}}) {
    SCOPED_TRACE(k.speed);
    Load(R"({"name":"Target","position":[0,0,0]},
            {"name":"Cam","position":[0,2,-10],"components":[{"type":"CamRotat","fields":{"TargetPos":"Target","Speed":)" +
         std::to_string(k.speed) + "}}]}");
    Frames(50);  // 1 s
    glm::vec3 p = Obj("Cam").transform().position();
    EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 10.f, 1e-3);
    EXPECT_NEAR(p.y, 2.f, 1e-4);
    // Clockwise from above, with x right and z forward: from -z towards -x.
    float angle = glm::degrees(std::atan2(-p.x, -p.z));
    EXPECT_NEAR(angle, k.expectDegrees, 0.05f);
    // It turns with the orbit: still facing the target.
    glm::vec3 toTarget = glm::normalize(-glm::vec3(p.x, 0.f, p.z));
    EXPECT_NEAR(glm::dot(Obj("Cam").transform().forward(), toTarget), 1.f, 1e-4);
  }
  // A target that moves is followed.
  glm::vec3 target{20.f, 0.f, 0.f};
  Obj("Target").transform().localPosition = target;
  // Taken after the target has moved but before a frame runs. The last case left the camera near
  // (5, -8.66), 17.3 from the new centre, and the orbit keeps that distance rather than the old
  // 10. At -30 degrees a second it travels about 9 units.
  glm::vec3 before = Obj("Cam").transform().position();
  Frames(50);
  glm::vec3 after = Obj("Cam").transform().position();
  EXPECT_NEAR(glm::length(glm::vec2(after.x - target.x, after.z - target.z)),
              glm::length(glm::vec2(before.x - target.x, before.z - target.z)), 1e-3);
  EXPECT_GT(glm::length(after - before), 5.f);
}

TEST_F(ControlFixture, RotateCameraTurnsItsOriginByTheHorizontalAxis) {
  Load(
      R"({"name":"Pivot"},{"name":"Driver","components":[{"type":"RotateCamera","fields":{"OriginTransform":"Pivot"}}]})");
  Frames(10);
  EXPECT_EQ(Obj("Pivot").transform().localRotation, glm::quat(1.f, 0.f, 0.f, 0.f));
  rt.input().HoldAxis("Horizontal", {1.f, 0.f}, 10.0);
  // One frame lets the held axis take effect, so the second measured next is a full one of 15
  // degrees.
  Frames(1);
  glm::vec3 before = Obj("Pivot").transform().eulerAngles();
  Frames(50);  // 1 s
  EXPECT_NEAR(std::remainder(Obj("Pivot").transform().eulerAngles().y - before.y - 15.f, 360.f), 0.f, 0.01f);
  // Only the object named by OriginTransform turns; the one carrying the script keeps its
  // rotation.
  EXPECT_EQ(Obj("Driver").transform().localRotation, glm::quat(1.f, 0.f, 0.f, 0.f));
}

TEST_F(ControlFixture, FlipMirrorsOnceAndASecondFlipRestores) {
  Load(R"({"name":"Prop","scale":[2,3,4],"components":[{"type":"Flip"}]})");
  Frames(3);
  EXPECT_EQ(Obj("Prop").transform().localScale, glm::vec3(-2.f, 3.f, 4.f));
  Obj("Prop").GetComponent<game::Flip>()->ThisFlip();
  EXPECT_EQ(Obj("Prop").transform().localScale, glm::vec3(2.f, 3.f, 4.f));
}
