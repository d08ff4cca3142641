#pragma once
// A runtime with an empty scene and helpers that build small physics scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

inline eng::RuntimeOptions TestOptions() {
  eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
  return o;
}

struct PhysicsFixture : ::testing::Test {
  eng::Runtime rt{TestOptions()};

  void SetUp() override {
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    rt.world().NewScene("physics");
  }
  // Unload while the derived fixture's members still live: exits are delivered then.
  void TearDown() override { rt.world().NewScene("done"); }

  eng::World& world() { return rt.world(); }

  eng::GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, glm::vec3 euler = glm::vec3(0.f)) {
    auto& o = world().CreateObject(name);
    o.transform().localPosition = pos;
    o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<eng::BoxCollider>().size = size;
    return o;
  }
  eng::GameObject& Ground() { return Box("Ground", {0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f}); }

  /// A 2 m capsule of radius 0.5 whose bottom rests a skin above y = `floor`.
  eng::CharacterCapsule& Player(glm::vec3 feet = {0.f, 0.f, 0.f}) {
    auto& o = world().CreateObject("Player");
    o.tag = "Player";
    auto& c = o.AddComponent<eng::CharacterCapsule>();
    o.transform().localPosition = feet + glm::vec3(0.f, 1.f + c.skinWidth, 0.f);
    return c;
  }

  /// Several fixed steps worth of frames.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world().Frame(0.02);
  }
};

}  // namespace physics_test
