/*
 * Drives the shooter's player through virtual buttons and axes, then reads the results from the
 * scene: projectiles found by object name, and the capsule's velocity and ground contact. Each
 * test calls Spawn before anything else, since it loads the scene and sets the pointers that the
 * other helpers use. Time moves only through Frames, 0.02 s a frame unless a test gives another
 * step.
 */
#include "ControlFixture.h"
#include "game/control/FirstPersonExample.h"

using namespace eng;
using control_test::ControlFixture;
using game::FirstPersonExample;

namespace {

struct ShooterFixture : ControlFixture {
  FirstPersonExample* fpe = nullptr;
  CharacterCapsule* capsule = nullptr;

  // Puts the player's origin 1.08 above `feetY`, so 0 starts it on the floor. Each call loads a
  // fresh scene, which drops earlier shots, and fetches both pointers again.
  void Spawn(float feetY = 0.f) {
    Load(Floor() + R"(,{"name":"Player","tag":"Player","position":[0,)" + std::to_string(feetY + 1.08f) +
         R"(,0],"children":[{"name":"Camera","tag":"MainCamera","position":[0,0.8,0],"components":[{"type":"Camera"}]}],
         "components":[{"type":"CharacterCapsule"},{"type":"FirstPersonExample"}]})");
    fpe = Obj("Player").GetComponent<FirstPersonExample>();
    capsule = Obj("Player").GetComponent<CharacterCapsule>();
  }
  // The tests read the last entry as the newest shot, so they rely on objects being visited in the
  // order of their creation.
  std::vector<GameObject*> Shots() {
    std::vector<GameObject*> out;
    world().ForEachObject([&](GameObject& o) {
      if (o.name == "Sphere" || o.name == "Cube") out.push_back(&o);
    });
    return out;
  }
  void Jump() {
    rt.input().Press("jumpBtn");
    // The capsule can still report the ground just after the press, so three frames always run
    // before a landing may end the loop. It gives up after 100 frames.
    for (int i = 0; i < 100 && (i < 3 || !capsule->isGrounded()); ++i) Frames(1);
  }
  void FireOnce() {
    rt.input().Press("fireBtn");
    Frames(2);
    rt.input().ReleaseVirtual("fireBtn");
    // Ten frames are 0.2 s, longer than the 0.15 s cooldown, so the next call can shoot at once.
    Frames(10);  // cooled down
  }
};

}  // namespace

TEST_F(ShooterFixture, TheFirstShotGoesOnTheFirstFrameAsASphere) {
  Spawn();
  rt.input().Press("fireBtn");
  Frames(2);  // an on-screen press reads as held from the next frame
  auto shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->name, "Sphere");
  EXPECT_EQ(shots[0]->transform().localScale, glm::vec3(0.2f));
  glm::vec3 body = Obj("Player").transform().position();
  ASSERT_NE(shots[0]->GetComponent<Rigidbody>(), nullptr);
  // Spawned a unit to the right and sent forward at 25..35 units per second.
  glm::vec3 v = shots[0]->GetComponent<Rigidbody>()->velocity();
  EXPECT_GE(v.z, 25.f);
  EXPECT_LE(v.z, 35.f);
  EXPECT_LE(std::abs(v.x), 2.1f);
  EXPECT_GT(shots[0]->transform().position().x, body.x + 0.5f);
}

TEST_F(ShooterFixture, HoldingFireShootsOncePerCooldown) {
  Spawn();
  rt.input().Press("fireBtn", 1.0);  // held one second
  Frames(60, 1.0 / 60.0);
  // 0.15 s passes after 10 frames of 1/60 s: one shot every 10 frames.
  auto n = Shots().size();
  // 60 frames at one shot every 10 make 6; the range allows one more or less for where the first
  // and last shots fall.
  EXPECT_GE(n, 5u);
  EXPECT_LE(n, 7u);
}

TEST_F(ShooterFixture, ProjectileShapeFlipsWithEachJumpAndJumpsInTheAirAreIgnored) {
  Spawn();
  Frames(5);
  Jump();
  FireOnce();
  EXPECT_EQ(Shots().back()->name, "Cube");
  // A press while airborne is dropped, not kept for the landing.
  Spawn(3.f);
  Frames(2);
  rt.input().Press("jumpBtn");
  for (int i = 0; i < 100 && !capsule->isGrounded(); ++i) Frames(1);
  Frames(10);
  EXPECT_TRUE(capsule->isGrounded());
  FireOnce();
  EXPECT_EQ(Shots().back()->name, "Sphere");
  // Two complete jumps flip the shape twice, from sphere to cube and back, so the shot is a sphere
  // again.
  Jump();
  Jump();
  FireOnce();
  EXPECT_EQ(Shots().back()->name, "Sphere");
}

TEST_F(ShooterFixture, AirSpeedIsASeventhOfGroundSpeed) {
  Spawn();
  Frames(5);
  rt.input().HoldAxis("Joystick", {1.f, 0.f}, 10.0);
  Frames(3);
  float ground = capsule->velocity().x;
  EXPECT_NEAR(ground, 7.f, 1e-3);
  // From 20 units up the floor stays far away: three frames at 10 units per second fall only 0.6.
  Spawn(20.f);
  rt.input().HoldAxis("Joystick", {1.f, 0.f}, 10.0);
  Frames(3);
  EXPECT_FALSE(capsule->isGrounded());
  EXPECT_NEAR(capsule->velocity().x, ground / 7.f, 1e-3);
  EXPECT_NEAR(capsule->velocity().y, -10.f, 1e-3);
}

TEST_F(ShooterFixture, AProjectileLastsThreeAndAHalfSeconds) {
  Spawn();
  rt.input().Press("fireBtn");
  Frames(2);
  rt.input().ReleaseVirtual("fireBtn");
  ASSERT_EQ(Shots().size(), 1u);
  Frames(170);  // 3.4 s in all
  EXPECT_EQ(Shots().size(), 1u);
  // With these the count is 182 frames, or 3.64 s, which is past the 3.5 s lifetime.
  Frames(10);
  EXPECT_EQ(Shots().size(), 0u);
}

TEST_F(ShooterFixture, LookPitchStopsAtSixtyAndYawHasNoLimit) {
  Spawn();
  fpe->PlayerRotation(40.f, 10.f);
  Transform& cam = Obj("Player/Camera").transform();
  EXPECT_NEAR(std::remainder(cam.localEulerAngles().x + 60.f, 360.f), 0.f, 1e-3);
  EXPECT_NEAR(std::remainder(cam.localEulerAngles().z, 360.f), 0.f, 1e-3);
  // A yaw of 480 degrees reads back as 120, so the remainder by 360 makes the two compare as
  // equal.
  EXPECT_NEAR(std::remainder(Obj("Player").transform().eulerAngles().y - 480.f, 360.f), 0.f, 1e-3);
  fpe->PlayerRotation(0.f, -20.f);
  EXPECT_NEAR(std::remainder(cam.localEulerAngles().x - 60.f, 360.f), 0.f, 1e-3);
}
