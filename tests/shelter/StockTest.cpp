#include "tests/shelter/ShelterFixture.h"

namespace shelter_test {
namespace {

struct RestoreCase {
  const char* what;
  std::vector<std::pair<std::string, int>> store;
  int foodObjects;
  int expectFoodLeft, expectWaterLeft;
  int expectFoodShown, expectWaterShown;
  std::vector<bool> expectOthersShown;  // Radio, Medkit, Map
};

class RestoreTest : public ShelterTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, ShowsWhatTheStoreHolds) {
  const RestoreCase& c = GetParam();
  Build(ShelterSetup().WithStore(c.store).WithFoodObjects(c.foodObjects).WithOthers({"Radio", "Medkit", "Map"}));
  EXPECT_EQ(stock->_foodLeft, c.expectFoodLeft);
  EXPECT_EQ(stock->_waterLeft, c.expectWaterLeft);
  // Always a prefix of the shelf, from index 0.
  for (int i = 0; i < int(food.size()); ++i) EXPECT_EQ(food[i]->activeSelf(), i < c.expectFoodShown) << "food " << i;
  for (int i = 0; i < int(water.size()); ++i)
    EXPECT_EQ(water[i]->activeSelf(), i < c.expectWaterShown) << "water " << i;
  for (std::size_t i = 0; i < others.size(); ++i)
    EXPECT_EQ(others[i]->activeSelf(), c.expectOthersShown[i]) << others[i]->name;
}

INSTANTIATE_TEST_SUITE_P(
    Store, RestoreTest,
    ::testing::Values(RestoreCase{"empty", {}, 4, 0, 0, 0, 0, {false, false, false}},
                      RestoreCase{"food3of5", {{"Food", 3}, {"Water", 1}}, 5, 3, 1, 3, 1, {false, false, false}},
                      RestoreCase{"negative", {{"Food", -2}}, 4, -2, 0, 0, 0, {false, false, false}},
                      // More stock than shelf: the whole shelf shows, the stock stays as stored.
                      RestoreCase{"overfull", {{"Food", 9}, {"Water", 6}}, 4, 9, 6, 4, 4, {false, false, false}},
                      // Presence counts, not the value: a tally of 2 or even 0 shows the object.
                      RestoreCase{"tallies", {{"Radio", 2}, {"Map", 0}}, 4, 0, 0, 0, 0, {true, false, true}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShelterTest, ARationLowersTheStockButLeavesTheShelfShown) {
  Build(ShelterSetup().WithStore({{"Food", 3}}).WithEditor([](game::PlayerStatus& p, int) { p.foodStatus = 2; }));
  Frame();
  crew[0].addFood->Click();
  EXPECT_EQ(stock->_foodLeft, 2);
  EXPECT_EQ(foodLabel->text, "Food: 2");
  EXPECT_EQ(Shown(food), 3);
}

TEST_F(ShelterTest, SavedStockIsWhatTheNextVisitRestores) {
  Build(ShelterSetup().WithStore({{"Food", 3}, {"Water", 2}}).WithEditor([](game::PlayerStatus& p, int) {
    p.foodStatus = 2;
  }));
  Frame();
  crew[0].addFood->Click();
  stock->SaveQuestObjects();
  EXPECT_EQ(rt.prefs().GetInt("Food"), 2);
  EXPECT_EQ(rt.prefs().GetInt("Water"), 2);

  Build(ShelterSetup());
  EXPECT_EQ(stock->_foodLeft, 2);
  EXPECT_EQ(Shown(food), 2);
  EXPECT_EQ(Shown(water), 2);
}

TEST_F(ShelterTest, SaveMarksEveryShownObjectByItsOwnFlagAndDeletesNothing) {
  Build(ShelterSetup()
            .WithStore({{"Radio", 2}, {"Medkit", 3}, {"Flashlight", 5}})
            .WithOthers({"Radio", "Medkit", "Toolbox"}));
  others[1]->SetActive(false);  // hidden after the restore: its tally stays as it was
  shelf->SetActive(false);      // a hidden parent does not hide the objects' own flags
  stock->SaveQuestObjects();
  EXPECT_EQ(rt.prefs().GetInt("Radio"), 1);
  EXPECT_EQ(rt.prefs().GetInt("Medkit"), 3);
  EXPECT_FALSE(rt.prefs().HasKey("Toolbox"));
  EXPECT_EQ(rt.prefs().GetInt("Flashlight"), 5);  // not in this shelter: untouched
  EXPECT_EQ(rt.prefs().GetInt("Food", -1), 0);
  EXPECT_EQ(rt.prefs().GetInt("Water", -1), 0);
}

}  // namespace
}  // namespace shelter_test
