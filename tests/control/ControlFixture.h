#pragma once
// A runtime with a floor, and a player built from scene text the way the
// gathering and shooter scenes build theirs.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"

namespace control_test {

inline eng::RuntimeOptions TestOptions() {
  eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
  return o;
}

struct ControlFixture : ::testing::Test {
  eng::Runtime rt{TestOptions()};

  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    for (const char* name : {"step1", "step2", "step3", "jump", "land"})
      rt.assets().Add(eng::AudioClip::Make(name, 0.2f));
  }

  eng::World& world() { return rt.world(); }

  /// Loads objects (JSON array items) into a fresh scene; fails the test on a load error.
  void Load(const std::string& objects) {
    world().NewScene("control");
    std::string err;
    ASSERT_TRUE(eng::SceneFile::LoadInto(world(), "{\"objects\":[" + objects + "]}", "control.json", &rt.assets(), err))
        << err;
  }
  static std::string Floor(float halfSize = 30.f) {
    std::string side = std::to_string(halfSize * 2);
    return R"({"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[)" + side +
           ",1," + side + "]}}]}";
  }
  eng::GameObject& Obj(const std::string& path) {
    eng::GameObject* o = world().FindObject(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world().Frame(dt);
  }
  int Played(const std::string& clip) { return rt.audio().CountPlayed(clip); }

  /// A registered field of a component, by its scene name.
  template <class T>
  static T& FieldOf(eng::Component& c, const char* name) {
    const eng::TypeInfo* info = eng::Registry::Instance().Of(c);
    const eng::FieldInfo* f = info ? info->Field(name) : nullptr;
    if (!f || !f->access) throw std::runtime_error(std::string("no field ") + name);
    return *static_cast<T*>(f->access(info->fromComponent(&c)));
  }
};

}  // namespace control_test
