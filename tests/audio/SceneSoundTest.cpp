// What each real scene sounds like from its first frame: music of its own,
// buttons that click in the menu and the shelter, and footsteps that take
// the house's floors.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/control/FloorSound.h"

namespace {

struct SceneSoundTest : ::testing::Test {
  eng::Runtime rt{[] {
    eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
    o.contentDir = BURROW_SOURCE_DIR;
    return o;
  }()};
  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
  }
  int Heard(const std::string& clip, std::size_t from = 0) {
    int n = 0;
    const auto& played = rt.audio().Played();
    for (std::size_t i = from; i < played.size(); ++i) n += played[i].clip == clip;
    return n;
  }
};

TEST_F(SceneSoundTest, EveryScenePlaysItsOwnMusicFromItsLoadAndItsButtonsClick) {
  struct Case {
    eng::SceneKey scene;
    const char* button;  // a button that clicks; nullptr: the scene has none that should
  };
  const Case cases[] = {{eng::SceneKey::Index(0), "Canvas/Menu/Main/Modes"},
                        {eng::SceneKey::Index(1), nullptr},
                        {eng::SceneKey::Index(2), "Canvas/ButtonTasks"},
                        {eng::SceneKey::Name("3_Shooter"), nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene.Describe());
    std::size_t before = rt.audio().Played().size();
    std::string err;
    ASSERT_TRUE(rt.LoadFirstScene(c.scene, err)) << err;
    rt.Frame();
    // Started by the scene's own source as the scene loads: every load replaces the scene and its music.
    ASSERT_EQ(Heard("sounds/music", before), 1);
    eng::GameObject* music = rt.world().FindObject("Music");
    ASSERT_NE(music, nullptr);
    auto* source = music->GetComponent<eng::AudioSource>();
    EXPECT_TRUE(source->loop);  // a looping source plays at the player's music volume
    EXPECT_TRUE(source->isPlaying());
    if (!c.button) continue;
    std::size_t clicks = rt.audio().Played().size();
    ASSERT_TRUE(rt.ui().ClickAt(c.button, err)) << err;
    EXPECT_EQ(Heard("sounds/click", clicks), 1) << c.button;
  }
}

// The click is 30 ms long: a press that replaces the scene at the end of its
// frame used to end it with the scene's source.
TEST_F(SceneSoundTest, AClickOutlivesTheSceneItsButtonReplaces) {
  struct Case {
    eng::SceneKey scene;
    std::vector<const char*> presses;  // the last one loads the next scene at once
    int next;                          // build index of the scene that follows
  };
  const Case cases[] = {
      {eng::SceneKey::Index(0), {"Canvas/Menu/Main/Play"}, 1},
      {eng::SceneKey::Index(2), {"Canvas/ButtonHomeConfirmation", "Canvas/PanelHomeConfirmation/ButtonYes"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene.Describe());
    std::string err;
    ASSERT_TRUE(rt.LoadFirstScene(c.scene, err)) << err;
    rt.Frame();
    for (const char* button : c.presses) {
      ASSERT_TRUE(rt.ui().ClickAt(button, err)) << err;
      if (button != c.presses.back()) rt.Frame();
    }
    eng::PlayedSound click = rt.audio().Played().back();  // a copy: the next frame adds to the record
    ASSERT_EQ(click.clip, "sounds/click");
    rt.Frame();
    ASSERT_EQ(rt.world().ActiveScene()->buildIndex(), c.next);
    EXPECT_TRUE(rt.audio().IsPlaying(click.voice));
  }
}

TEST_F(SceneSoundTest, EveryPartOfTheHouseFloorNamesHowAStepSoundsThere) {
  std::string err;
  ASSERT_TRUE(rt.LoadFirstScene(eng::SceneKey::Index(1), err)) << err;
  rt.Frame();
  struct Case {
    glm::vec3 at;
    const char* kind;
  };
  const Case cases[] = {{{-4, 0, 4}, "tiles"},       {{-2, 0, -1}, "planks"},    {{-5, 0, -3.5f}, "rug"},
                        {{3, 0, 3}, "carpet"},       {{3, 0, -3}, "stone"},      {{5.25f, 0, -5.55f}, "doormat"},
                        {{-0.1f, 0, 0.1f}, "tiles"}, {{0.1f, 0, -0.1f}, "stone"}};
  for (const Case& c : cases) {
    const game::FloorSound* floor = game::FloorSound::At(c.at);
    ASSERT_NE(floor, nullptr) << c.kind;
    EXPECT_EQ(floor->kind, c.kind);
  }
  for (float x = -8.f; x <= 8.f; x += 0.5f)
    for (float z = -6.f; z <= 6.f; z += 0.5f) EXPECT_NE(game::FloorSound::At({x, 0, z}), nullptr) << x << "," << z;
  // Standing on a crate is not standing on the floor below it.
  EXPECT_EQ(game::FloorSound::At({2.0f, 0.8f, -1.2f}), nullptr);

  // The player starts in the hall: its steps are the chosen clips, played as stone.
  std::size_t from = rt.audio().Played().size();
  rt.world().FindObject("Canvas/TouchControls/Joystick")->GetComponent<eng::Joystick>()->SetDeflection({0.f, 1.f});
  for (int i = 0; i < 20; ++i) rt.Frame();
  int steps = 0;
  for (std::size_t i = from; i < rt.audio().Played().size(); ++i) {
    const eng::PlayedSound& p = rt.audio().Played()[i];
    if (p.clip.rfind("sounds/footstep", 0) != 0) continue;
    ++steps;
    EXPECT_EQ(p.variant, "stone");
    EXPECT_FLOAT_EQ(p.pitch, 1.05f);
  }
  EXPECT_GE(steps, 1);
}

}  // namespace
