// The real shelter scene file, loaded by build index as the game loads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/control/ShooterMenu.h"
#include "game/shelter/PlayersManager.h"
#include "game/shelter/QuestManager.h"
#include "game/shelter/QuestObjectsManager.h"
#include "tests/shelter/ShelterFixture.h"

namespace {

class ShelterSceneTest : public ::testing::Test {
 protected:
  static eng::RuntimeOptions Options() {
    eng::RuntimeOptions o = shelter_test::ShelterOptions();
    o.contentDir = BURROW_SOURCE_DIR;
    return o;
  }
  eng::Runtime rt{Options()};
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(rt.configDir(), ec);
  }
  bool Active(const std::string& path) {
    auto* o = rt.world().FindObject(path);
    return o && o->activeSelf();
  }
  /// Frames until the scene called `name` is the active one (a background load takes a few).
  bool FramesUntil(const std::string& name) {
    for (int i = 0; i < 600; ++i) {
      if (rt.world().ActiveScene() && rt.world().ActiveScene()->name() == name) return true;
      rt.Frame();
    }
    return false;
  }

  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
  }
  std::string Label(const std::string& path) {
    auto* o = rt.world().FindObject(path);
    auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
    return t ? t->text : "<no label at " + path + ">";
  }
  void Press(const std::string& path) {
    auto* o = rt.world().FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<eng::Button>()->Click();
  }
};

TEST_F(ShelterSceneTest, LoadsWithTheGatheredStockAndPlaysToTheEnd) {
  rt.prefs().SetInt("Food", 2);
  rt.prefs().SetInt("Water", 1);
  rt.prefs().SetInt("Radio", 1);
  rt.prefs().SetInt("GasMask", 2);
  std::string err;
  bool loaded = rt.LoadFirstScene(eng::SceneKey::Index(2), err);
  for (auto& line : rt.log().Entries()) err += "\n" + line;
  ASSERT_TRUE(loaded) << err;
  rt.Frame();

  auto* stock = eng::FindObjectOfType<game::QuestObjectsManager>();
  ASSERT_NE(stock, nullptr);
  // The shelves hold at least what one run can carry in; all of it hidden but the stock.
  ASSERT_GE(stock->food.size(), 4u);
  ASSERT_GE(stock->water.size(), 4u);
  for (std::size_t i = 0; i < stock->food.size(); ++i) EXPECT_EQ(stock->food[i]->activeSelf(), i < 2) << i;
  for (std::size_t i = 0; i < stock->water.size(); ++i) EXPECT_EQ(stock->water[i]->activeSelf(), i < 1) << i;
  std::string shown;
  for (auto& o : stock->otherOjects) shown += o->activeSelf() ? o->name + " " : "";
  EXPECT_EQ(shown, "Radio GasMask ");
  EXPECT_EQ(stock->otherOjects.size(), 6u);

  EXPECT_EQ(Label("Canvas/DayStatus"), "Day: 1");
  EXPECT_EQ(Label("Canvas/FoodStatus"), "Food: 2");
  EXPECT_EQ(Label("Canvas/WaterStatus"), "Water: 1");
  EXPECT_EQ(Label("Canvas/Crew/Member0/FoodText"), "Food: 7");
  EXPECT_EQ(Label("Canvas/Crew/Member3/WaterText"), "Water: 4");
  for (const char* hidden :
       {"Canvas/PanelGameOver", "Canvas/PanelLoading", "Canvas/TasksBoard", "Canvas/PanelHomeConfirmation"})
    EXPECT_FALSE(rt.world().FindObject(hidden)->activeSelf()) << hidden;

  Press("Canvas/ButtonTasks");
  EXPECT_TRUE(rt.world().FindObject("Canvas/TasksBoard")->activeSelf());
  Press("Canvas/TasksBoard/ButtonBack");
  EXPECT_FALSE(rt.world().FindObject("Canvas/TasksBoard")->activeSelf());

  // One water ration for member 0 on its last day of water: it outlives the others by three days.
  for (int day = 0; day < 3; ++day) Press("Canvas/ButtonNextDay");
  Press("Canvas/Crew/Member0/AddWater");
  EXPECT_EQ(Label("Canvas/WaterStatus"), "Water: 0");
  for (int day = 0; day < 3; ++day) Press("Canvas/ButtonNextDay");
  EXPECT_FALSE(rt.world().FindObject("Canvas/PanelGameOver")->activeSelf());
  EXPECT_TRUE(rt.world().FindObject("Canvas/Crew/Member0")->activeSelf());
  EXPECT_FALSE(rt.world().FindObject("Canvas/Crew/Member1")->activeSelf());
  Press("Canvas/ButtonNextDay");
  EXPECT_EQ(Label("Canvas/DayStatus"), "Day: 8");
  EXPECT_TRUE(rt.world().FindObject("Canvas/PanelGameOver")->activeSelf());
  EXPECT_EQ(Label("Canvas/PanelGameOver/TextGameOverReason"), "All crew members are dead!");
  for (int i = 0; i < 30; ++i) rt.Frame();
  EXPECT_EQ(rt.log().Count("missing reference"), 0);
}

TEST_F(ShelterSceneTest, ARoundTripToTheRangeKeepsTheDayTheCrewAndTheDead) {
  rt.prefs().SetInt("Water", 1);
  std::string err;
  ASSERT_TRUE(rt.LoadFirstScene(eng::SceneKey::Index(2), err)) << err;
  rt.Frame();
  // Anna gets the only water on day 4; the other three die on the way to day 5.
  for (int day = 0; day < 3; ++day) Press("Canvas/ButtonNextDay");
  Press("Canvas/Crew/Member0/AddWater");
  Press("Canvas/ButtonNextDay");
  Press("Canvas/Crew/Member0/AddFood");  // no food in stock: refused
  rt.Frame();
  ASSERT_EQ(Label("Canvas/DayStatus"), "Day: 5");

  Press("Canvas/ButtonShooter");
  ASSERT_TRUE(FramesUntil("3_Shooter"));
  eng::FindObjectOfType<game::ShooterMenu>()->BackToShelter();
  ASSERT_TRUE(FramesUntil("shelter"));
  rt.Frame();

  EXPECT_EQ(Label("Canvas/DayStatus"), "Day: 5");
  EXPECT_EQ(Label("Canvas/WaterStatus"), "Water: 0");
  EXPECT_TRUE(Active("Canvas/Crew/Member0"));
  EXPECT_EQ(Label("Canvas/Crew/Member0/FoodText"), "Food: 3");
  EXPECT_EQ(Label("Canvas/Crew/Member0/WaterText"), "Water: 3");
  for (const char* dead : {"Canvas/Crew/Member1", "Canvas/Crew/Member2", "Canvas/Crew/Member3"}) {
    EXPECT_FALSE(Active(dead)) << dead;
    EXPECT_TRUE(rt.world().FindObject(dead)->GetComponent<game::PlayerStatus>()->deathStatus) << dead;
  }
  EXPECT_FALSE(Active("Canvas/DeathNotice")) << "deaths from before the trip are old news";
  EXPECT_FALSE(Active("Canvas/PanelGameOver"));
  Press("Canvas/ButtonNextDay");
  EXPECT_EQ(Label("Canvas/DayStatus"), "Day: 6");
  EXPECT_EQ(Label("Canvas/Crew/Member0/WaterText"), "Water: 2");

  // The next shelter the house leads to starts over at day 1, as every visit from the house does.
  ASSERT_TRUE(rt.world().LoadScene(eng::SceneKey::Index(2), false));
  rt.Frame();
  rt.Frame();
  EXPECT_EQ(Label("Canvas/DayStatus"), "Day: 1");
  EXPECT_TRUE(Active("Canvas/Crew/Member3"));
  EXPECT_EQ(Label("Canvas/Crew/Member0/WaterText"), "Water: 4");
}

TEST_F(ShelterSceneTest, AGameOverBeforeTheTripIsStillOverWithTheSameCount) {
  std::string err;
  ASSERT_TRUE(rt.LoadFirstScene(eng::SceneKey::Index(2), err)) << err;
  rt.Frame();
  for (int day = 0; day < 5; ++day) Press("Canvas/ButtonNextDay");  // all dead on the 4th, then day 6
  ASSERT_TRUE(Active("Canvas/PanelGameOver"));
  EXPECT_EQ(Label("Canvas/PanelGameOver/DaysSurvived"), "Days survived: 4");
  Press("Canvas/ButtonShooter");
  ASSERT_TRUE(FramesUntil("3_Shooter"));
  eng::FindObjectOfType<game::ShooterMenu>()->BackToShelter();
  ASSERT_TRUE(FramesUntil("shelter"));
  rt.Frame();
  EXPECT_EQ(Label("Canvas/DayStatus"), "Day: 6");
  EXPECT_TRUE(Active("Canvas/PanelGameOver"));
  EXPECT_EQ(Label("Canvas/PanelGameOver/TextGameOverReason"), "All crew members are dead!");
  EXPECT_EQ(Label("Canvas/PanelGameOver/DaysSurvived"), "Days survived: 4");
}

// A day passes with a short fade and "Day N"; the day's steps have run before it shows, and every button works through
// it.
TEST_F(ShelterSceneTest, ADayFadesInWithItsNumberAndBlocksNothing) {
  std::string err;
  ASSERT_TRUE(rt.LoadFirstScene(eng::SceneKey::Index(2), err)) << err;
  rt.Frame();
  EXPECT_FALSE(Active("Canvas/DayFade/Label")) << "arriving is not a day passing";
  Press("Canvas/ButtonNextDay");
  EXPECT_EQ(Label("Canvas/DayStatus"), "Day: 2");  // at once, before the fade has drawn a frame
  for (int i = 0; i < 30; ++i) rt.Frame();
  ASSERT_TRUE(Active("Canvas/DayFade/Label"));
  EXPECT_EQ(Label("Canvas/DayFade/Label"), "Day 2");
  EXPECT_EQ(Label("Canvas/DayStatus"), "Day: 2");
  // In the middle of the fade the buttons still take their presses.
  for (const char* path : {"Canvas/ButtonNextDay", "Canvas/ButtonTasks", "Canvas/Crew/Member0/AddFood"}) {
    auto* o = rt.world().FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_EQ(rt.ui().HitTest(rt.ui().PixelRect(*o).Center()).control, o->GetComponent<eng::Button>()) << path;
  }
  Press("Canvas/ButtonNextDay");  // a day on during the fade starts it again with the new number
  rt.Frame();
  EXPECT_EQ(Label("Canvas/DayFade/Label"), "Day 3");
  for (int i = 0; i < 90; ++i) rt.Frame();
  EXPECT_FALSE(Active("Canvas/DayFade/Label"));
  EXPECT_FALSE(Active("Canvas/DayFade/Veil"));
}

// A day that kills shows its death notice where "Day N" would stand: the veil fades, the title does not.
TEST_F(ShelterSceneTest, ADayWithADeathFadesWithoutItsTitleOverTheNotice) {
  rt.prefs().SetInt("Water", 2);  // two drink on, two die of thirst
  std::string err;
  ASSERT_TRUE(rt.LoadFirstScene(eng::SceneKey::Index(2), err)) << err;
  rt.Frame();
  for (int day = 0; day < 10 && !Active("Canvas/DeathNotice"); ++day) {
    if (day == 3) {
      Press("Canvas/Crew/Member0/AddWater");
      Press("Canvas/Crew/Member1/AddWater");
    }
    Press("Canvas/ButtonNextDay");
    rt.Frame();
  }
  ASSERT_TRUE(Active("Canvas/DeathNotice")) << "nobody died in ten days without water";
  for (int i = 0; i < 30; ++i) rt.Frame();
  EXPECT_TRUE(Active("Canvas/DayFade/Veil"));
  EXPECT_FALSE(Active("Canvas/DayFade/Label"));
}

}  // namespace
