/*
 * Tests the first-person controller by loading a floor, a joystick and a player from scene text,
 * then feeding stick, jump and touchpad input frame by frame. Results are read from the capsule's
 * velocity and contacts, the camera's local position, the audio record and the controller's
 * registered state fields. Spawn has to run first, because it builds the scene and sets the
 * pointers that the helpers use. The audio record outlives a scene, so tests that spawn repeatedly
 * note its size and read only what follows.
 */
#include <glm/gtc/quaternion.hpp>

#include "ControlFixture.h"
#include "engine/core/Random.h"
#include "game/control/PlayerController.h"

using namespace eng;
using control_test::ControlFixture;
using game::PlayerController;

namespace {

struct PlayerFixture : ControlFixture {
  // These three point into the scene of the latest Spawn and are stale once another scene is
  // loaded.
  PlayerController* pc = nullptr;
  CharacterCapsule* capsule = nullptr;
  Transform* cam = nullptr;

  // The player standing on the floor at `feetY` (0: on it), with `fields` added to the controller's.
  void Spawn(const std::string& fields = "", float feetY = 0.f, const std::string& extra = "") {
    std::string all = R"("_joystick":"Stick","m_WalkSpeed":5,"m_JumpSpeed":10,"m_StickToGroundForce":10,
        "m_GravityMultiplier":2,"m_StepInterval":5,"m_FootstepSounds":["step1","step2"],"m_JumpSound":"jump",
        "m_LandSound":"land")";
    // `fields` may repeat a key from above, as the footstep tests do with m_StepInterval. They
    // count on the later value winning, so it has to be added at the end.
    if (!fields.empty()) all += "," + fields;
    // `extra` goes straight after the player's closing brace, so it must start with a comma when
    // it isn't empty.
    Load(Floor() + R"(,{"name":"Stick","components":[{"type":"Joystick"}]},
      {"name":"Player","tag":"Player","position":[0,)" +
         std::to_string(feetY + 1.08f) + R"(,0],"components":[{"type":"CharacterCapsule"},{"type":"AudioSource"},
        {"type":"PlayerController","fields":{)" +
         all + R"(}}],
       "children":[{"name":"Camera","tag":"MainCamera","position":[0,0.8,0],"components":[{"type":"Camera"}]}]})" +
         extra);
    pc = Obj("Player").GetComponent<PlayerController>();
    capsule = Obj("Player").GetComponent<CharacterCapsule>();
    cam = &Obj("Player/Camera").transform();
  }
  void Stick(glm::vec2 v) { Obj("Stick").GetComponent<Joystick>()->SetDeflection(v); }
  // A reference to the controller's live field, found through the registry; it throws if the name
  // is not registered.
  glm::vec3& MoveVelocity() { return FieldOf<glm::vec3>(*pc, "m_MoveVelocity"); }
  float HorizontalSpeed() {
    glm::vec3 v = capsule->velocity();
    return glm::length(glm::vec2(v.x, v.z));
  }
  // Frames until the land clip has played `count` times (at most `limit` frames).
  bool UntilLanded(int count, int limit = 200) {
    // `count` is a total over the whole record, not a number of new landings: UntilLanded(2) after
    // one landing waits for a single further one.
    for (int i = 0; i < limit && Played("land") < count; ++i) Frames(1);
    return Played("land") >= count;
  }
  // Footstep clips played since entry `from` of the audio record.
  std::vector<std::string> Footsteps(std::size_t from) {
    std::vector<std::string> out;
    auto& played = rt.audio().Played();
    for (std::size_t i = from; i < played.size(); ++i)
      if (played[i].clip.rfind("step", 0) == 0) out.push_back(played[i].clip);
    return out;
  }
};

}  // namespace

TEST_F(PlayerFixture, AnyDeflectionWalksAtFullSpeed) {
  // The deflections run from 0.15 to 1 in length, yet each must give the same 5 units per second;
  // only the direction follows the stick.
  for (glm::vec2 stick : {glm::vec2(1, 0), glm::vec2(0.15f, 0), glm::vec2(0.5f, -0.5f), glm::vec2(0, -1)}) {
    Spawn();
    Frames(5);
    Stick(stick);
    Frames(10);
    EXPECT_NEAR(HorizontalSpeed(), 5.f, 1e-3) << stick.x << "," << stick.y;
    glm::vec3 v = capsule->velocity();
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(v.x, v.z)), glm::normalize(stick)), 1.f, 1e-4);
  }
}

TEST_F(PlayerFixture, AJumpPressedInTheAirHappensOnceAtTheLanding) {
  Spawn("", 1.5f);
  Frames(1);
  // Three presses in six frames all fall within the drop from 1.5 units, so at the landing they
  // must count as a single jump.
  for (int i = 0; i < 3; ++i) {
    rt.input().Press("Jump");
    Frames(2);
  }
  EXPECT_FALSE(capsule->isGrounded());
  EXPECT_EQ(Played("jump"), 0);
  ASSERT_TRUE(UntilLanded(1));
  // Gives the stored jump time to leave the ground before the state is read.
  Frames(3);
  EXPECT_EQ(Played("jump"), 1);
  EXPECT_FALSE(capsule->isGrounded());
  EXPECT_TRUE(FieldOf<bool>(*pc, "m_InJump"));
  ASSERT_TRUE(UntilLanded(2));
  // 1.2 s more on the ground would show a second jump if one of the presses were still stored.
  Frames(60);
  EXPECT_EQ(Played("jump"), 1);
  EXPECT_EQ(Played("land"), 2);
  EXPECT_FALSE(FieldOf<bool>(*pc, "m_InJump"));
}

TEST_F(PlayerFixture, LandingStopsTheFallBobsAndDelaysTheNextStep) {
  Spawn("", 1.f);
  ASSERT_TRUE(UntilLanded(1));
  EXPECT_EQ(MoveVelocity().y, 0.f);
  // Landing sets the next step half a unit past the current progress, so no footstep sounds
  // together with the landing clip.
  EXPECT_EQ(FieldOf<float>(*pc, "m_NextStepAt"), FieldOf<float>(*pc, "m_StepProgress") + 0.5f);
  // The one running sequence is the landing bob, which the frames below follow down and back up.
  EXPECT_EQ(pc->RunningSequences(), 1u);
  float rest = FieldOf<glm::vec3>(*pc, "m_CameraRestPosition").y;
  float lowest = rest;
  // The dip is over before the loop ends, so the lowest height is gathered on the way instead of
  // being read afterwards.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    lowest = std::min(lowest, cam->localPosition.y);
    EXPECT_EQ(cam->localPosition.x, 0.f);
    EXPECT_EQ(cam->localPosition.z, 0.f);
  }
  EXPECT_LT(lowest, rest - 0.05f);
  // Standing still after the bob: back at the rest height.
  EXPECT_NEAR(cam->localPosition.y, rest, 1e-6);
}

// Stopping keeps the sideways bob where it was; only the height goes back to rest.
TEST_F(PlayerFixture, StandingStillAfterWalkingKeepsTheBobsSidewaysOffset) {
  // Half a sideways bob: the camera is at the side of its cycle when the stick lets go.
  Spawn(R"("m_HeadBob":{"HorizontalBobRange":0.2,"VerticalBobRange":0.1})");
  Frames(50);
  float rest = FieldOf<glm::vec3>(*pc, "m_CameraRestPosition").y;
  Stick({0.f, 1.f});
  // 13 frames are 0.26 s, about 1.3 units of walking. Another count stops the camera elsewhere in
  // its cycle and may leave too little sideways offset for the check below.
  Frames(13);
  Stick({0.f, 0.f});
  // The height needs time to return to rest before `still` is taken; from then on nothing may
  // move.
  Frames(30);
  EXPECT_GT(std::abs(cam->localPosition.x), 0.05f);
  glm::vec3 still = cam->localPosition;
  Frames(30);
  EXPECT_EQ(cam->localPosition, still);
  EXPECT_FLOAT_EQ(still.y, rest);
  EXPECT_EQ(still.z, 0.f);
}

TEST_F(PlayerFixture, WithHeadBobOffTheCameraNeverMoves) {
  Spawn(R"("m_UseHeadBob":false)", 1.f);
  glm::vec3 start = cam->localPosition;
  // A jump, a walk and a landing in one run cover both the walking bob and the landing bob.
  rt.input().Press("Jump");
  Stick({1.f, 1.f});
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    ASSERT_EQ(cam->localPosition, start) << i;
  }
  // Without a landing the loop above would have shown nothing about the landing bob.
  EXPECT_GE(Played("land"), 1);
}

TEST_F(PlayerFixture, PitchStopsAtSixtyAndRollStaysZero) {
  Spawn();
  struct Case {
    glm::vec2 touch;
    float pitch;
  };
  // The cases build on each other. 100 units stop at 60; then -2 units at 4 degrees each give 60 -
  // 8 = 52; then -100 units would reach -348 and stop at -60.
  for (Case k : {Case{{0.f, 100.f}, 60.f}, Case{{5.f, -2.f}, 52.f}, Case{{0.f, -100.f}, -60.f}}) {
    rt.input().SetKitAxis("Touchpad", k.touch);
    Frames(1);
    // The axis keeps its value until it is set again, so it is cleared to make each touch last one
    // frame.
    rt.input().SetKitAxis("Touchpad", {0.f, 0.f});
    EXPECT_FLOAT_EQ(FieldOf<float>(*pc, "m_Pitch"), k.pitch);
    glm::vec3 e = cam->localEulerAngles();
    // A positive pitch looks up, which is a negative x angle on the camera, hence the sum.
    EXPECT_NEAR(std::remainder(e.x + k.pitch, 360.f), 0.f, 1e-3);
    EXPECT_NEAR(std::remainder(e.z, 360.f), 0.f, 1e-3);
  }
  // Yaw turns the body, 4 degrees per unit, without limit.
  EXPECT_NEAR(std::remainder(Obj("Player").transform().eulerAngles().y - 20.f, 360.f), 0.f, 1e-3);
}

TEST_F(PlayerFixture, FootstepsNeverRepeatAndFewClipsAreSafe) {
  struct Case {
    std::string clips;
    std::vector<std::string> firstSteps;  // empty: any order without repeats
    bool any;
  };
  // With no clips nothing may play, and a single clip has to repeat. With two, avoiding repeats
  // leaves only strict alternation, so the order is known in full; with three the order is random.
  const Case cases[] = {
      {R"([])", {}, false},
      {R"(["step3"])", {"step3", "step3", "step3"}, true},
      {R"(["step1","step2"])", {"step2", "step1", "step2", "step1"}, true},
      {R"(["step1","step2","step3"])", {}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.clips);
    std::size_t from = rt.audio().Played().size();
    Spawn(R"("m_StepInterval":1,"m_FootstepSounds":)" + k.clips);
    Frames(5);
    Stick({0.f, 1.f});
    // Two seconds at 5 units per second cover about 10 units, enough for the five steps required
    // below at the shorter interval.
    Frames(100);
    auto steps = Footsteps(from);
    if (!k.any) {
      EXPECT_TRUE(steps.empty());
      continue;
    }
    ASSERT_GE(steps.size(), 5u);
    for (std::size_t i = 0; i < k.firstSteps.size(); ++i) EXPECT_EQ(steps[i], k.firstSteps[i]) << i;
    // Skips the single-clip case, where repeats are right. An empty list is tested first, so its
    // elements are never read.
    if (k.firstSteps.empty() || k.firstSteps[0] != k.firstSteps[1]) {
      for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << i;
    }
  }
}

// The same walk with the same seed, on a bare floor and on named floors: the
// clips and their order stay; only the variant, pitch and volume differ.
TEST_F(PlayerFixture, TheFloorColoursTheChosenStepAndNothingElse) {
  // The rug is 4 long and centred on z 4, so it spans z 2 to 6 on top of the boards. The walk of
  // about 10 units starts before it and ends beyond it.
  const std::string floors = R"(,{"name":"Boards","components":[{"type":"FloorSound",
      "fields":{"kind":"planks","pitch":0.8,"volume":0.5,"size":[60,0.2,60]}}]},
    {"name":"Rug","position":[0,0,4],"components":[{"type":"FloorSound",
      "fields":{"kind":"rug","pitch":1.25,"size":[4,0.2,4]}}]})";
  std::vector<eng::PlayedSound> runs[2];
  for (int run = 0; run < 2; ++run) {
    // Seeding before each run makes both draw the same clips, so a difference in order can only
    // come from the floors.
    eng::Random::Source().Seed(7);
    std::size_t from = rt.audio().Played().size();
    Spawn(R"("m_StepInterval":1,"m_FootstepSounds":["step1","step2","step3"])", 0.f, run ? floors : "");
    Frames(5);
    Stick({0.f, 1.f});
    Frames(100);
    for (std::size_t i = from; i < rt.audio().Played().size(); ++i)
      if (rt.audio().Played()[i].clip.rfind("step", 0) == 0) runs[run].push_back(rt.audio().Played()[i]);
  }
  const auto& bare = runs[0];
  const auto& floored = runs[1];
  ASSERT_GE(bare.size(), 10u);
  // Equal counts also keep the index into `floored` valid in the loop below.
  ASSERT_EQ(floored.size(), bare.size());
  int onRug = 0;
  for (std::size_t i = 0; i < bare.size(); ++i) {
    EXPECT_EQ(floored[i].clip, bare[i].clip) << i;
    EXPECT_EQ(bare[i].variant, "");
    EXPECT_FLOAT_EQ(bare[i].pitch, 1.f);
    bool rug = floored[i].variant == "rug";
    onRug += rug;
    EXPECT_EQ(floored[i].variant, rug ? "rug" : "planks") << i;
    EXPECT_FLOAT_EQ(floored[i].pitch, rug ? 1.25f : 0.8f);
    // The rug sets no volume and so plays at 1, while the boards halve it.
    EXPECT_FLOAT_EQ(floored[i].volume, rug ? 1.f : 0.5f);
  }
  // The smaller patch holds where the two overlap, and the boards on either side of it.
  EXPECT_GT(onRug, 0);
  EXPECT_EQ(floored.front().variant, "planks");
  EXPECT_EQ(floored.back().variant, "planks");
}

TEST_F(PlayerFixture, LooseBodiesArePushedWithATenthOfTheVelocityAfterASideContact) {
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic);
    // A floating crate, so nothing but the push moves it.
    Spawn("", 0.f,
          std::string(R"(,{"name":"Crate","position":[0,1,3],"components":[{"type":"BoxCollider"},
        {"type":"Rigidbody","fields":{"mass":2,"useGravity":false,"isKinematic":)") +
              (kinematic ? "true" : "false") + "}}]}");
    auto* crate = Obj("Crate").GetComponent<Rigidbody>();
    Frames(5);
    Stick({0.f, 1.f});
    bool touched = false;
    glm::vec3 before{0.f};
    // Ends at the first frame in which the crate moves, so `before` holds the capsule's velocity
    // from just ahead of the push. The kinematic crate never moves, and its loop runs all 60
    // frames.
    for (int i = 0; i < 60 && crate->velocity() == glm::vec3(0.f); ++i) {
      before = capsule->velocity();
      unsigned flags = capsule->collisionFlags();  // what the controller keeps as its last move's
      Frames(1);
      if (!touched && (capsule->collisionFlags() & CollisionSides)) {
        touched = true;
        // The first touching move came after a ground-only move: no push yet.
        EXPECT_EQ(flags, unsigned(CollisionBelow));
        EXPECT_EQ(crate->velocity(), glm::vec3(0.f));
      }
    }
    EXPECT_TRUE(touched);
    // The loose crate has mass 2, so at a full 5 units per second the impulse of 0.5 would give it
    // 0.25.
    if (kinematic) {
      EXPECT_EQ(crate->velocity(), glm::vec3(0.f));
      EXPECT_EQ(Obj("Crate").transform().position(), glm::vec3(0.f, 1.f, 3.f));
    } else {
      // The impulse is a tenth of the capsule's velocity before the pushing move.
      EXPECT_NEAR(crate->velocity().z, before.z * 0.1f / 2.f, 0.02f);
    }
  }
}

TEST_F(PlayerFixture, ChangeSpeedZeroStopsForGood) {
  Spawn();
  Frames(5);
  Stick({1.f, 0.f});
  pc->ChangeSpeed(0.f);
  // The order matters: a later non-zero change must not bring the speed back after a zero.
  pc->ChangeSpeed(3.f);
  Frames(10);
  EXPECT_NEAR(HorizontalSpeed(), 0.f, 1e-5);
}

TEST_F(PlayerFixture, WalkingOffALedgeFallsFromRest) {
  Spawn();
  world().Destroy(Obj("Floor"));
  // This floor reaches only 1 unit from the centre, so the player soon walks off it. `cam` is not
  // fetched again, so only `pc` and `capsule` belong to this scene.
  Load(Floor(1.f) + R"(,{"name":"Stick","components":[{"type":"Joystick"}]},
      {"name":"Player","tag":"Player","position":[0,1.08,0],"components":[{"type":"CharacterCapsule"},
        {"type":"AudioSource"},{"type":"PlayerController","fields":{"_joystick":"Stick","m_GravityMultiplier":2,
        "m_StickToGroundForce":10,"m_WalkSpeed":5,"m_StepInterval":5}}],
       "children":[{"name":"Camera","tag":"MainCamera","position":[0,0.8,0],"components":[{"type":"Camera"}]}]})");
  pc = Obj("Player").GetComponent<PlayerController>();
  capsule = Obj("Player").GetComponent<CharacterCapsule>();
  Frames(5);
  Stick({1.f, 0.f});
  int i = 0;
  while (capsule->isGrounded() && i++ < 100) Frames(1);
  ASSERT_FALSE(capsule->isGrounded());
  // The downward 10 that holds the player to the ground must be gone on the first frame in the
  // air, or the fall would start at that speed.
  EXPECT_EQ(MoveVelocity().y, 0.f);
  Stick({0.f, 0.f});
  Frames(1);
  // One frame of doubled gravity: 9.81 * 2 * 0.02 = 0.3924 downwards.
  EXPECT_NEAR(MoveVelocity().y, -9.81f * 2.f * 0.02f, 1e-4);
}

TEST_F(PlayerFixture, UpASlopeTheSpeedIsCutByTheCosine) {
  Spawn();
  // A 30 degree ramp rising along +x from x = 1.
  float a = glm::radians(30.f);
  auto& ramp = world().CreateObject("Ramp");
  // From (1, 0, 0) go half the length, 5, up the slope and half the thickness, 0.5, back along the
  // normal. That puts the lower edge of the top face exactly at floor height.
  ramp.transform().localPosition = glm::vec3(1.f, 0.f, 0.f) + glm::vec3(std::cos(a), std::sin(a), 0.f) * 5.f -
                                   glm::vec3(-std::sin(a), std::cos(a), 0.f) * 0.5f;
  ramp.transform().SetRotation(glm::angleAxis(a, glm::vec3(0.f, 0.f, 1.f)));
  ramp.AddComponent<BoxCollider>().size = {10.f, 1.f, 6.f};
  Frames(5);
  Stick({1.f, 0.f});
  Frames(25);  // well onto the ramp
  // The origin starts at 1.08, so passing 1.5 proves the player is on the ramp when the speed is
  // read.
  ASSERT_GT(Obj("Player").transform().position().y, 1.5f);
  // 5 * cos 30 degrees is about 4.33 along x.
  EXPECT_NEAR(capsule->velocity().x, 5.f * std::cos(a), 0.01f);
}
