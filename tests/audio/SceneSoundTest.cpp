// What each real scene sounds like from its first frame: music of its own,
// and buttons that click in the menu and the shelter.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"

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

}  // namespace
