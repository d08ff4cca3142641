/*
 * Checks the order in which components get their hooks, how sequences advance and end, and the
 * sign conventions of Transform. Recorder components are created from scene text and can't be
 * handed a list, so they append to the fixture's `calls` through a global pointer. Sequencer notes
 * the game time at which each part of its coroutine runs and then trips over a reference left
 * empty. Time moves only through World::Frame, so a test decides which frame a hook or a wake-up
 * belongs to.
 */
#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFile.h"

using namespace eng;

namespace {

// Set in SetUp and null again from TearDown on, so hooks that fire while the runtime is being
// destroyed record nothing.
std::vector<std::string>* gCalls = nullptr;

// Records every hook it gets, as "name:hook".
class Recorder : public Component {
 public:
  std::string label = "r";
  void Awake() override { Note(":Awake"); }
  void OnEnable() override { Note(":OnEnable"); }
  void OnDisable() override { Note(":OnDisable"); }
  void Start() override { Note(":Start"); }
  void Update() override { Note(":Update"); }
  void FixedUpdate() override { Note(":FixedUpdate"); }
  void OnDestroy() override { Note(":OnDestroy"); }
  void Note(const char* hook) {
    if (gCalls) gCalls->push_back(label + hook);
  }
  // Lets the scene text set the label, which has to happen before Awake, since the expected calls
  // already carry it there ("a:Awake").
  static void Reflect(TypeBuilder<Recorder>& t) { t.Field("label", &Recorder::label); }
};

class Sequencer : public Component {
 public:
  std::vector<double> marks;
  Ref<GameObject> target;
  void Start() override { StartSequence(Run()); }
  Sequence Run() {
    marks.push_back(Time::time());
    co_await WaitForSeconds(1.0);
    marks.push_back(Time::time());
    target->SetActive(false);  // throws when target is empty
    // Reached only if the line above did not throw; a third mark would show that the sequence ran
    // on past the missing reference.
    marks.push_back(-1);
  }
  static void Reflect(TypeBuilder<Sequencer>& t) { t.Field("target", &Sequencer::target); }
};

struct Fixture : ::testing::Test {
  std::vector<std::string> calls;
  RuntimeOptions Options() {
    RuntimeOptions o = eng::RuntimeOptions::ForTests();
    return o;
  }
  Runtime rt{Options()};
  void SetUp() override {
    gCalls = &calls;
    // The scene text names its components by these strings, so they are registered before a test
    // loads it.
    Registry::Instance().Register<Recorder>("Recorder");
    Registry::Instance().Register<Sequencer>("Sequencer");
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
  }
  void TearDown() override { gCalls = nullptr; }
};

TEST_F(Fixture, SceneObjectsAwakeBeforeAnyStartAndStartBeforeFixedUpdate) {
  std::string err;
  ASSERT_TRUE(SceneFile::LoadInto(rt.world(), R"({"objects":[
      {"name":"A","components":[{"type":"Recorder","fields":{"label":"a"}}]},
      {"name":"B","active":false,"components":[{"type":"Recorder","fields":{"label":"b"}}]},
      {"name":"C","components":[{"type":"Recorder","fields":{"label":"c"}}]}]})",
                                  "t.json", nullptr, err))
      << err;
  // B is inactive and gets no hook at all, not even Awake, until it is first activated.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "c:Awake", "c:OnEnable"}));
  calls.clear();
  rt.world().Frame(0.02);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a:Start", "c:Start", "a:FixedUpdate", "c:FixedUpdate", "a:Update", "c:Update"}));
  calls.clear();
  // Awake and OnEnable run inside SetActive itself, while Start waits for the next frame.
  rt.world().FindObject("B")->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:Awake", "b:OnEnable"}));
  calls.clear();
  rt.world().Destroy(*rt.world().FindObject("A"));
  EXPECT_EQ(calls, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
  calls.clear();
  // Half the length of the first frame, and too short to bring a fixed step, so b:Start is
  // followed directly by the updates.
  rt.world().Frame(0.01);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:Start", "b:Update", "c:Update"}));
  EXPECT_EQ(rt.world().FindObject("A"), nullptr);
}

TEST_F(Fixture, SequenceRunsFirstStepAtOnceAndAMissingReferenceStopsOnlyItself) {
  auto& o = rt.world().CreateObject("S");
  auto& s = o.AddComponent<Sequencer>();
  // The object is built in code and not from a scene, so the field names are stamped by hand; the
  // log line checked below names 'target'.
  Registry::Instance().Find("Sequencer")->StampNames(&s);
  // Quarter seconds are exact in binary floating point, so the wake-up due at 0.25 + 1.0 = 1.25
  // falls exactly on the fifth frame.
  rt.world().Frame(0.25);  // Start at t=0.25 runs the first step inside StartSequence
  ASSERT_EQ(s.marks.size(), 1u);
  EXPECT_DOUBLE_EQ(s.marks[0], 0.25);
  for (int i = 0; i < 3; ++i) rt.world().Frame(0.25);
  EXPECT_EQ(s.marks.size(), 1u);  // t = 1.0: not yet 1 s after 0.25
  rt.world().Frame(0.25);
  ASSERT_EQ(s.marks.size(), 2u);
  EXPECT_DOUBLE_EQ(s.marks[1], 1.25);
  EXPECT_EQ(rt.log().Count("Sequencer.sequence on 'S': missing reference 'target'"), 1);
  rt.world().Frame(0.25);  // the game goes on
  EXPECT_EQ(s.RunningSequences(), 0u);
}

TEST_F(Fixture, DeactivatingAnObjectEndsItsSequences) {
  auto& o = rt.world().CreateObject("S");
  auto& s = o.AddComponent<Sequencer>();
  rt.world().Frame(0.1);
  EXPECT_EQ(s.RunningSequences(), 1u);
  // Ends the sequence at once, in the middle of its 1 s wait and with no further frame.
  o.SetActive(false);
  EXPECT_EQ(s.RunningSequences(), 0u);
}

TEST(TransformTest, ConventionsAreFixed) {
  World w;
  World::SetCurrent(&w);
  auto& o = w.CreateObject("T");
  Transform& t = o.transform();
  // Positive yaw turns right (clockwise seen from above).
  t.SetLocalEulerAngles({0, 90, 0});
  EXPECT_NEAR(t.forward().x, 1.f, 1e-5);
  // Positive pitch tilts the view down.
  t.SetLocalEulerAngles({30, 0, 0});
  // Forward drops by sin 30° = 0.5, so y is about -0.5 and the limit leaves a little room for
  // rounding.
  EXPECT_LT(t.forward().y, -0.49f);
  // Euler angles come back in [0, 360), z then x then y.
  t.SetLocalEulerAngles({-20, 45, 0});
  glm::vec3 e = t.localEulerAngles();
  // The -20 that was set comes back as 360 - 20 = 340.
  EXPECT_NEAR(e.x, 340.f, 1e-3);
  EXPECT_NEAR(e.y, 45.f, 1e-3);
  EXPECT_NEAR(e.z, 0.f, 1e-3);
  // Rotating around a point keeps the distance and turns with the orbit.
  t.SetLocalEulerAngles({0, 0, 0});
  t.localPosition = {0, 0, -5};
  t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  // From 5 behind the origin on z, a quarter turn to the right swings the point to 5 on the
  // negative x side, still facing the centre.
  EXPECT_NEAR(t.position().x, -5.f, 1e-4);
  EXPECT_NEAR(t.eulerAngles().y, 90.f, 1e-3);
  // `w` is local to this test, so the current world must not go on pointing to it.
  World::SetCurrent(nullptr);
}

}  // namespace
