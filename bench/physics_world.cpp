// Physics figures: a step with 100 loose bodies and a walking capsule, 10,000
// rays against 200 colliders, and one capsule move.

#include <benchmark/benchmark.h>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {

// Times the physics engine on a small scene built in code. Each benchmark makes its own Scene,
// which starts a runtime and places a ground slab and a capsule, then adds a grid of boxes that
// are either fixed or loose. The timed loops then step the world, cast rays or move the capsule.
RuntimeOptions Options() {
  RuntimeOptions o = eng::RuntimeOptions::ForTests();
  return o;
}

struct Scene {
  Runtime rt{Options()};
  // Points at a component that belongs to an object in rt's world; Scene does not own it.
  CharacterCapsule* capsule = nullptr;

  Scene() {
    std::string err;
    rt.Start(err);
    rt.world().NewScene("bench");
    auto& ground = rt.world().CreateObject("Ground");
    // The slab is 1 unit thick and centred at -0.5, which puts its top at y = 0.
    ground.transform().localPosition = {0.f, -0.5f, 0.f};
    ground.AddComponent<BoxCollider>().size = {200.f, 1.f, 200.f};
    auto& player = rt.world().CreateObject("Player");
    player.transform().localPosition = {0.f, 1.08f, -20.f};
    capsule = &player.AddComponent<CharacterCapsule>();
  }
  // Lays boxes out 10 by 10, 2 units apart, with a new layer every 100. Box 123 is at x = 3 * 2 -
  // 9 = -3, y = 0.5 + 1 = 1.5 and z = 2 * 2 = 4.
  void Boxes(int n, bool loose) {
    for (int i = 0; i < n; ++i) {
      auto& o = rt.world().CreateObject("Box");
      o.transform().localPosition = {float(i % 10) * 2.f - 9.f, 0.5f + float(i / 100), float((i / 10) % 10) * 2.f};
      o.AddComponent<BoxCollider>();
      if (loose) o.AddComponent<Rigidbody>();
    }
  }
};

void BM_StepWith100BodiesAndACapsule(benchmark::State& state) {
  Scene s;
  s.Boxes(100, true);
  auto& physics = s.rt.physics();
  float dir = 1.f;
  for (auto _ : state) {
    // Turns the capsule round past 15 units on either side, so it keeps walking over the slab
    // however many iterations run. The small downward part of each move presses it to the ground.
    if (s.capsule->transform().position().x > 15.f) dir = -1.f;
    if (s.capsule->transform().position().x < -15.f) dir = 1.f;
    s.capsule->Move({0.1f * dir, -0.05f, 0.f});
    physics.PhysicsStep(0.02f);
    physics.DeliverPhysicsEvents();
  }
}
BENCHMARK(BM_StepWith100BodiesAndACapsule)->Unit(benchmark::kMicrosecond);

void BM_10000RaysAgainst200Colliders(benchmark::State& state) {
  Scene s;
  // With the ground's collider, 199 boxes make 200.
  s.Boxes(199, false);
  RaycastHit hit;
  Physics::Raycast({0, 1, -30}, {0, 0, 1}, hit);  // the first query syncs
  for (auto _ : state) {
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
      // Sweeps x from -10 to 9.8 in steps of 0.2, so each of the 100 rays is cast 100 times per
      // iteration. At y = 0.5 they run through the centre height of the bottom layer.
      float x = float(i % 100) * 0.2f - 10.f;
      hits += Physics::Raycast({x, 0.5f, -30.f}, {0.f, 0.f, 1.f}, hit, 100.f);
    }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_10000RaysAgainst200Colliders)->Unit(benchmark::kMillisecond);

void BM_OneCapsuleMove(benchmark::State& state) {
  Scene s;
  s.Boxes(100, false);
  float dir = 1.f;
  // One untimed move downwards first, so the loop does not measure the first move.
  s.capsule->Move({0.f, -0.1f, 0.f});
  for (auto _ : state) {
    if (s.capsule->transform().position().x > 15.f) dir = -1.f;
    if (s.capsule->transform().position().x < -15.f) dir = 1.f;
    benchmark::DoNotOptimize(s.capsule->Move({0.1f * dir, -0.05f, 0.f}));
  }
}
BENCHMARK(BM_OneCapsuleMove)->Unit(benchmark::kMicrosecond);

}  // namespace
