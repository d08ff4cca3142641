/*
 * Checks how picks are tallied in the preference store and how Clear empties it. The fixture
 * starts a test runtime and adds a SaveSystem to an object in its world; the tests call it
 * directly, then read the result through eng::Prefs and the log.
 */
#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/flow/SaveSystem.h"

namespace {

struct SaveSystemTest : ::testing::Test {
  eng::Runtime rt{[] {
    eng::RuntimeOptions o = eng::RuntimeOptions::ForTests();
    return o;
  }()};
  // Borrowed from the world inside rt, so it is valid only while rt lives.
  game::SaveSystem* save = nullptr;
  void SetUp() override {
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    save = &rt.world().CreateObject("SaveSystem").AddComponent<game::SaveSystem>();
  }
};

TEST_F(SaveSystemTest, AddToQuestCountsOnePerPickWhateverTheAmount) {
  save->AddToQuest("Food", 1);
  save->AddToQuest("Food", 1);
  save->AddToQuest("Radio", 5);  // a new key takes the amount
  save->AddToQuest("Radio", 5);  // an existing one adds one, not the amount
  EXPECT_EQ(eng::Prefs::GetInt("Food"), 2);
  EXPECT_EQ(eng::Prefs::GetInt("Radio"), 6);
  // Each pick logs the new tally: 1 and 2 for Food, 5 and 6 for Radio. The whole log is compared,
  // so nothing else may write to it.
  EXPECT_EQ(rt.log().Entries(), (std::vector<std::string>{"1", "2", "5", "6"}));
}

TEST_F(SaveSystemTest, ClearWipesEveryKeyTheServiceFlagsIncluded) {
  for (const char* key : {"NewGame", "Food", "first_open", "result_gdpr", "result_gdpr_sdk"})
    eng::Prefs::SetInt(key, 1);
  save->Clear();
  EXPECT_TRUE(rt.prefs().All().empty());
  save->AddToQuest("Water", 1);
  EXPECT_EQ(eng::Prefs::GetInt("Water"), 1);
}

}  // namespace

namespace {

TEST_F(SaveSystemTest, ATallyAtTheEndOfItsRangeStaysThere) {
  // One below the largest 32-bit int: the first pick reaches 2147483647 and the second must leave
  // it there instead of overflowing.
  eng::Prefs::SetInt("Food", 2147483646);
  save->AddToQuest("Food", 1);
  save->AddToQuest("Food", 1);
  EXPECT_EQ(eng::Prefs::GetInt("Food"), 2147483647);
}

TEST_F(SaveSystemTest, ANameInTheGamesOwnKeySpaceIsNotTallied) {
  save->AddToQuest("/shelter/day", 1);
  EXPECT_FALSE(eng::Prefs::HasKey("/shelter/day"));
  EXPECT_EQ(rt.log().Count("is not tallied"), 1);
  save->AddToQuest("Radio/2", 1);  // a '/' further in is an ordinary name
  EXPECT_EQ(eng::Prefs::GetInt("Radio/2"), 1);
}

}  // namespace
