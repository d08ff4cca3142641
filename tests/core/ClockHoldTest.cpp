/*
 * Steps a World by hand and counts what its components and systems receive while the game clock is
 * held and after it is released. The fixture puts one Ticker on a plain scene object and one on an
 * object marked DontDestroyOnLoad, and the tests compare counts copied before a run of frames with
 * those after it. HoldClock is called either between frames or from inside an Update, and in the
 * second case it takes effect with the following frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// Counts what the frame loop gives it: updates, fixed steps, the frame time it saw, a sequence's wake-ups.
struct Counts {
  int starts = 0, updates = 0, lateUpdates = 0, fixedSteps = 0, wakes = 0;
};

class Ticker : public Component, public Counts {
 public:
  // Starts below zero so that a Ticker that never updated can't be taken for one that saw a frame
  // of zero length.
  double lastDelta = -1.0;
  void Start() override {
    ++starts;
    StartSequence(Beat());
  }
  void Update() override {
    ++updates;
    lastDelta = Time::deltaTime();
  }
  void LateUpdate() override { ++lateUpdates; }
  void FixedUpdate() override { ++fixedSteps; }
  // Never returns, so a wake-up is due every 0.1 s of game time, about five frames at kDt, for as
  // long as the clock runs.
  Sequence Beat() {
    for (;;) {
      co_await WaitForSeconds(0.1);
      ++wakes;
    }
  }
};

// A system that notes each time the clock holds or runs again.
class ClockWatch : public EngineSystem {
 public:
  std::vector<bool> changes;
  int renders = 0;
  void OnClockHeld(bool held) override { changes.push_back(held); }
  void Render() override { ++renders; }
};

struct ClockHold : ::testing::Test {
  Runtime rt{RuntimeOptions::ForTests()};
  World& world = rt.world();
  ClockWatch watch;
  Ticker* scene = nullptr;
  Ticker* kept = nullptr;
  static constexpr double kDt = 1.0 / 50.0;  // one physics step a frame

  void SetUp() override {
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    world.AddSystem(&watch);
    world.NewScene();
    scene = &world.CreateObject("scene").AddComponent<Ticker>();
    GameObject& service = world.CreateObject("service");
    kept = &service.AddComponent<Ticker>();
    world.DontDestroyOnLoad(service);
    // Runs the Starts and gets both Beat sequences going before a test copies its first counts.
    Frames(10);
  }
  // `watch` is declared after `rt` and so is destroyed before it; without this the world would be
  // left with a pointer to a dead system.
  void TearDown() override { world.RemoveSystem(&watch); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
};

TEST_F(ClockHold, HeldClockStopsTheSceneWhileKeptObjectsSystemsAndTheOtherClockGoOn) {
  // Copies just the Counts part of the Ticker, a snapshot that later frames don't change.
  Counts before = *scene;
  Counts keptBefore = *kept;
  double gameTime = world.time().time, unscaled = world.time().unscaledTime;
  int renders = watch.renders;

  world.HoldClock(true);
  Frames(20);
  EXPECT_DOUBLE_EQ(world.time().time, gameTime);
  EXPECT_NEAR(world.time().unscaledTime, unscaled + 20 * kDt, 1e-9);
  EXPECT_EQ(scene->updates, before.updates);
  EXPECT_EQ(scene->lateUpdates, before.lateUpdates);
  EXPECT_EQ(scene->fixedSteps, before.fixedSteps);
  EXPECT_EQ(scene->wakes, before.wakes);
  // The services still get their frames, with no game time in them; nothing runs a physics step.
  EXPECT_EQ(kept->updates, keptBefore.updates + 20);
  EXPECT_EQ(kept->lastDelta, 0.0);
  EXPECT_EQ(kept->fixedSteps, keptBefore.fixedSteps);
  EXPECT_EQ(kept->wakes, keptBefore.wakes);
  EXPECT_EQ(watch.renders, renders + 20);

  world.HoldClock(false);
  Frames(10);
  EXPECT_NEAR(world.time().time, gameTime + 10 * kDt, 1e-9);
  EXPECT_EQ(scene->updates, before.updates + 10);
  EXPECT_EQ(scene->fixedSteps, before.fixedSteps + 10);
  // Ten frames add 0.2 s against a 0.1 s beat, so one wake-up is certain; the exact number depends
  // on where in the beat the hold fell.
  EXPECT_GE(scene->wakes, before.wakes + 1);
  EXPECT_NEAR(scene->lastDelta, kDt, 1e-6);
  // One note for each change and none for the frames between, though the hold lasted 20 of them.
  EXPECT_EQ(watch.changes, (std::vector<bool>{true, false}));
}

TEST_F(ClockHold, AHoldCountsFromTheNextFrameSoNoFrameRunsHalfHeld) {
  struct Holder : Component {
    bool hold = false;
    int heldUpdates = 0;
    void Update() override {
      if (Time::held()) ++heldUpdates;
      // Repeats the request in each update, so the clock also has to accept being asked for the
      // state it is already in.
      World::Current()->HoldClock(hold);
    }
  };
  GameObject& o = world.CreateObject("holder");
  auto& holder = o.AddComponent<Holder>();
  // Keeps the holder updating while the scene stands still; otherwise it could never run the
  // Update that releases the clock.
  world.DontDestroyOnLoad(o);
  Frames(1);
  int updates = scene->updates;
  holder.hold = true;
  Frames(1);  // asked mid-frame: this frame still runs whole
  EXPECT_EQ(scene->updates, updates + 1);
  EXPECT_EQ(holder.heldUpdates, 0);
  Frames(3);
  EXPECT_EQ(scene->updates, updates + 1);
  EXPECT_EQ(holder.heldUpdates, 3);
  holder.hold = false;
  Frames(1);  // released mid-frame: this frame is still held
  EXPECT_EQ(scene->updates, updates + 1);
  Frames(1);
  EXPECT_EQ(scene->updates, updates + 2);
}

TEST_F(ClockHold, ASceneLoadedWhileHeldStartsOnlyOnceTheClockRuns) {
  world.HoldClock(true);
  Frames(1);
  auto& late = world.CreateObject("late").AddComponent<Ticker>();
  Frames(5);
  EXPECT_EQ(late.starts, 0);
  EXPECT_EQ(late.updates, 0);
  world.HoldClock(false);
  // The first running frame gives the late object both its Start and its first Update.
  Frames(1);
  EXPECT_EQ(late.starts, 1);
  EXPECT_EQ(late.updates, 1);
}

}  // namespace
