/*
 * Loads the real shooter scene from the source tree and checks that its parts work together:
 * walking, firing, targets that can be knocked over, the buttons that leave, and the layout of the
 * touch controls. The fixture starts the runtime and loads the scene before each test. Most checks
 * find objects by their path, so renaming or moving them in the scene breaks these tests.
 */
#include "ControlFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OnScreenControls.h"
#include "game/control/ShooterMenu.h"

using namespace eng;
using control_test::ControlFixture;

namespace {

eng::RuntimeOptions SceneOptions() {
  auto o = control_test::TestOptions();
  o.contentDir = BURROW_SOURCE_DIR;
  return o;
}

struct ShooterSceneFixture : ::testing::Test {
  Runtime rt{SceneOptions()};
  // The order counts: component types are registered before the scene that uses them is loaded,
  // and the runtime is started before the load.
  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    ASSERT_TRUE(rt.LoadFirstScene(SceneKey::Name("3_Shooter"), err)) << err;
  }
  int Count(const std::string& name) {
    int n = 0;
    rt.world().ForEachObject([&](GameObject& o) { n += o.name == name; });
    return n;
  }
};

}  // namespace

TEST_F(ShooterSceneFixture, TheRangeLoadsAndThePlayerWalksAndFires) {
  GameObject* player = rt.world().FindObject("Player");
  ASSERT_NE(player, nullptr);
  // Half a second or so lets the capsule settle on the ground before the start position is taken.
  for (int i = 0; i < 30; ++i) rt.Frame();
  ASSERT_TRUE(player->GetComponent<CharacterCapsule>()->isGrounded());
  glm::vec3 start = player->transform().position();
  rt.input().HoldAxis("Joystick", {0.f, 1.f}, 0.5);
  for (int i = 0; i < 30; ++i) rt.Frame();
  EXPECT_GT(player->transform().position().z, start.z + 2.f);
  rt.input().Press("fireBtn");
  for (int i = 0; i < 3; ++i) rt.Frame();
  EXPECT_EQ(Count("Sphere"), 1);
}

TEST_F(ShooterSceneFixture, AShotKnocksATargetOver) {
  std::vector<std::pair<GameObject*, glm::vec3>> targets;
  // A missing target is skipped here and shows up in the count below, which has to be exactly 12.
  for (int i = 0; i < 12; ++i)
    if (auto* t = rt.world().FindObject("Targets/Target" + std::to_string(i)))
      targets.emplace_back(t, t->transform().position());
  ASSERT_EQ(targets.size(), 12u);
  // Face the left stand and keep firing for a while.
  GameObject* player = rt.world().FindObject("Player");
  glm::vec3 to = targets[1].second - player->transform().position();
  // Shots spawn about a unit to the player's right, so the aim is moved one unit to the left of
  // the target to make up for it.
  player->transform().SetEulerAngles({0.f, glm::degrees(std::atan2(to.x - 1.f, to.z)), 0.f});
  rt.input().Press("fireBtn", 3.0);
  for (int i = 0; i < 240; ++i) rt.Frame();
  int moved = 0;
  // The 0.2 leaves out small shifts from settling; one target moved further is enough, as the
  // shots vary.
  for (auto& [t, start] : targets) moved += glm::length(t->transform().position() - start) > 0.2f;
  EXPECT_GT(moved, 0);
}

TEST_F(ShooterSceneFixture, TheWayOutButtonsQueueTheShelterAndTheMenu) {
  auto* menu = FindObjectOfType<game::ShooterMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->shelterScene, 2);
  EXPECT_EQ(menu->menuScene, 0);
  EXPECT_FALSE(rt.world().LoadPending());
  menu->BackToShelter();
  // A pending load does not tell which scene was queued, so the indices are compared separately
  // above.
  EXPECT_TRUE(rt.world().LoadPending());
}

// The settings hide the movement controls on the desktop: they must all hang under the one controls root, and the
// way-out buttons must stay outside it.
TEST_F(ShooterSceneFixture, MovementControlsShareOneRootAndTheWayOutsStayOutside) {
  // Climbs from the object itself to the nearest ancestor with OnScreenControls. It returns null
  // both when there is none and when the path is not found, but the second case has already
  // recorded a failure.
  auto rootOf = [&](const std::string& path) -> GameObject* {
    GameObject* o = rt.world().FindObject(path);
    EXPECT_NE(o, nullptr) << path;
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
      if (t->gameObject().GetComponent<OnScreenControls>()) return &t->gameObject();
    return nullptr;
  };
  // The first call has to give a real object, because the controls below are compared with it and
  // null would equal null.
  GameObject* root = rootOf("Canvas/TouchControls");
  ASSERT_NE(root, nullptr);
  for (const char* control : {"Touchpad", "Joystick", "ButtonJump", "ButtonFire"})
    EXPECT_EQ(rootOf("Canvas/TouchControls/" + std::string(control)), root) << control;
  for (const char* button : {"Canvas/ButtonShelter", "Canvas/ButtonMenu"}) EXPECT_EQ(rootOf(button), nullptr) << button;
  EXPECT_EQ(rt.world().FindObject("Canvas")->GetComponent<Canvas>()->matchMode, int(CanvasMatch::Shorter));
}
