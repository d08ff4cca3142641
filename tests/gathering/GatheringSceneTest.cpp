/*
 * Checks the shipped gathering scene and the component names that outside data depends on. The
 * fixture starts a runtime and loads scene index 1; each scene test then runs one frame, so that
 * start-up work such as counting items is done, and finds the components by type. The last test
 * needs no runtime: it registers the components and looks their fields and methods up in the
 * registry.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "GatheringFixture.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFile.h"
#include "game/gathering/GameCanvas.h"
#include "game/gathering/Pick.h"
#include "game/gathering/ShelterCollider.h"

using namespace gathering_test;

namespace {

// The real gathering scene, loaded as the menu's start button loads it.
struct GatheringScene : ::testing::Test {
  eng::Runtime rt{TestOptions()};
  void SetUp() override {
    game::RegisterGameComponents();
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    // A fatal failure in SetUp makes gtest skip the test body, so no test searches a scene that
    // did not load. The last log entry is printed beside the error.
    ASSERT_TRUE(rt.LoadFirstScene(eng::SceneKey::Index(1), err)) << err << rt.log().Entries().back();
  }
};

TEST_F(GatheringScene, HoldsTheItemsTheShelterKnowsWithPicturesAndTheirOwnColliders) {
  rt.world().Frame(1.0 / 60);
  auto* manager = eng::FindObjectOfType<game::GameSceneManager>();
  ASSERT_NE(manager, nullptr);
  std::map<std::string, int> kinds;
  for (game::Item* item : eng::FindObjectsOfType<game::Item>()) {
    SCOPED_TRACE(item->gameObject().Path());
    ++kinds[item->name];
    // With weights from 1 to 3 and a capacity of 4, each item can be taken with empty hands.
    EXPECT_GE(item->weight, 1);
    EXPECT_LE(item->weight, 3);
    EXPECT_TRUE(item->image);
    EXPECT_NE(item->GetComponent<eng::Collider>(), nullptr);  // the pick ray needs it on the same object
  }
  // Comparing whole maps also catches a kind that is missing or not expected. The counts add up to
  // 4 + 4 + 6 = 14, the total the manager must find.
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"Food", 4},
                                               {"Water", 4},
                                               {"Radio", 1},
                                               {"Medkit", 1},
                                               {"Map", 1},
                                               {"GasMask", 1},
                                               {"Flashlight", 1},
                                               {"Toolbox", 1}}));
  EXPECT_EQ(manager->_itemsTotal, 14);
  EXPECT_EQ(manager->textItems->text, "0 / 14");
  // The capacity equals the number of slots on the panel, so each unit of weight carried has a
  // slot to show it.
  EXPECT_EQ(manager->_itemsInHandsMax, 4);
  EXPECT_EQ(manager->_fastPanel->_fastItem.size(), 4u);
}

TEST_F(GatheringScene, StartsOutsideTheZoneWithTheFullClockAndThePanelHidden) {
  rt.world().Frame(1.0 / 60);
  auto* zone = eng::FindObjectOfType<game::ShelterCollider>();
  auto* canvas = eng::FindObjectOfType<game::GameCanvas>();
  auto* pick = eng::FindObjectOfType<game::Pick>();
  ASSERT_TRUE(zone && canvas && pick);
  EXPECT_TRUE(zone->_buttonPick->activeSelf());
  EXPECT_FALSE(zone->_buttonPutInShelter->activeSelf());
  EXPECT_FALSE(zone->_buttonJumpInShelter->activeSelf());
  EXPECT_FALSE(canvas->panelGameOver->activeSelf());
  // The single frame has already been taken off the clock: 60 - 1/60 is about 59.98333.
  EXPECT_FLOAT_EQ(canvas->timeLeft, 60.f - 1.f / 60);
  EXPECT_TRUE(pick->pickCamera);
  EXPECT_EQ(pick->pickCamera->gameObject().tag, "MainCamera");
  EXPECT_EQ(rt.world().FindObject("Player")->tag, "Player");
  auto* trigger = zone->GetComponent<eng::Collider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
}

// One row of the table: a registered type and the names that must be found on it. A renamed member
// fails here rather than when a scene or button looks for it.
struct Reachable {
  const char* type;
  std::vector<const char*> fields, methods;
};

// Scripts and buttons reach the gathering components by these names only.
TEST(GatheringNames, EveryFieldAndPublicMethodIsRegisteredUnderItsName) {
  game::RegisterGameComponents();
  const Reachable table[] = {
      {"Item", {"name", "image", "weight", "enabled"}, {}},
      {"FastPanelManager", {"_fastItem", "_freeHands"}, {"ClearPanel"}},
      {"GameSceneManager",
       {"textItems", "textMessage", "clipMessage", "clipGrab", "clipPut", "shelter", "textMission", "smooth", "_items",
        "_itemsTotal", "_itemsInHandsMax", "_itemsInHands", "_fastPanel", "_saveSystem", "_audioSource", "Items",
        "ItemsInHands"},
       {"AddToShelter", "EnterShelter", "ClearHands", "IncreaseItemsCounter"}},
      {"Pick", {"fireRate", "weaponRange", "gunEnd", "pickCamera", "nextPickTime", "gameSceneManager"}, {"PickItem"}},
      {"ShelterCollider", {"_buttonPick", "_buttonPutInShelter", "_buttonJumpInShelter"}, {}},
      {"GameCanvas",
       {"panelGameOver", "textTimer", "textTake", "timeLeft", "aSource", "aClip", "timerRunning"},
       {"ButtonEndGameBack", "ButtonEndGameRevive", "ButtonRate"}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.type);
    const eng::TypeInfo* info = eng::Registry::Instance().Find(row.type);
    // Fatal because info is dereferenced next; a missing type ends the test, so later rows go
    // unchecked. Missing fields and methods are non-fatal and are reported one by one.
    ASSERT_NE(info, nullptr);
    for (const char* f : row.fields) EXPECT_NE(info->Field(f), nullptr) << f;
    for (const char* m : row.methods) EXPECT_NE(info->Method(m), nullptr) << m;
  }
}

}  // namespace
