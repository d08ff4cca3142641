#include <limits>

#include "tests/shelter/ShelterFixture.h"

namespace shelter_test {
namespace {

TEST_F(ShelterTest, FirstFrameShowsDayOneTheStockAndFullCrew) {
  Build(ShelterSetup().WithStore({{"Food", 2}, {"Water", 5}}));
  Frame();
  EXPECT_EQ(dayLabel->text, "Day: 1");
  EXPECT_EQ(foodLabel->text, "Food: 2");
  EXPECT_EQ(waterLabel->text, "Water: 5");
  for (auto& m : crew) {
    EXPECT_EQ(m.food->text, "Food: 7");
    EXPECT_EQ(m.water->text, "Water: 4");
    EXPECT_FALSE(m.status->deathStatus);
  }
}

struct RationCase {
  const char* what;
  bool water;  // which ration
  int value;   // the member's food or water before it
  int stockBefore;
  int valueAfter;
  int stockAfter;
};

class RationTest : public ShelterTest, public ::testing::WithParamInterface<RationCase> {};

TEST_P(RationTest, RefillsToTheCapFromOneUnitOrRefuses) {
  const RationCase& c = GetParam();
  Build(ShelterSetup()
            .WithStore({{"Food", c.stockBefore}, {"Water", c.stockBefore}})
            .WithEditor([&](game::PlayerStatus& p, int) { (c.water ? p.waterStatus : p.foodStatus) = c.value; }));
  Frame();
  CrewMember& m = crew[0];
  (c.water ? m.addWater : m.addFood)->Click();
  EXPECT_EQ(c.water ? m.status->waterStatus : m.status->foodStatus, c.valueAfter);
  EXPECT_EQ(c.water ? quest->CheckWater() : quest->CheckFood(), c.stockAfter);
  EXPECT_EQ(c.water ? quest->CheckFood() : quest->CheckWater(), c.stockBefore);  // the other stock is untouched
  const std::string prefix = c.water ? "Water: " : "Food: ";
  EXPECT_EQ((c.water ? m.water : m.food)->text, prefix + std::to_string(c.valueAfter));
  EXPECT_EQ((c.water ? waterLabel : foodLabel)->text, prefix + std::to_string(c.stockAfter));
}

INSTANTIATE_TEST_SUITE_P(Rations, RationTest,
                         ::testing::Values(RationCase{"WaterAtCap", true, 4, 2, 4, 2},
                                           RationCase{"WaterFrom3", true, 3, 2, 4, 1},
                                           RationCase{"WaterEmptyStock", true, 1, 0, 1, 0},
                                           RationCase{"FoodAtCap", false, 7, 2, 7, 2},
                                           RationCase{"FoodFrom6LastUnit", false, 6, 1, 7, 0},
                                           RationCase{"FoodAt1GoesToCapNotPlusOne", false, 1, 2, 7, 1},
                                           RationCase{"FoodEmptyStock", false, 3, 0, 3, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// With default values a member's water runs out at the fourth day step; with water every day and no food,
// food runs out at the seventh. Death is final: later steps leave the member dead, hidden and at 0.
struct StarveCase {
  const char* what;
  int waterStock;
  bool waterEveryDay;
  int deathStep;
};

class StarveTest : public ShelterTest, public ::testing::WithParamInterface<StarveCase> {};

TEST_P(StarveTest, AMemberDiesAtTheStepItsStatusRunsOutAndStaysDead) {
  const StarveCase& c = GetParam();
  Build(ShelterSetup().WithStore({{"Water", c.waterStock}}));
  Frame();
  CrewMember& m = crew[0];
  for (int step = 1; step < c.deathStep; ++step) {
    if (c.waterEveryDay) m.addWater->Click();
    players->NextDay();
    ASSERT_FALSE(m.status->deathStatus) << step;
    EXPECT_EQ(m.food->text, "Food: " + std::to_string(m.status->foodStatus));
    EXPECT_EQ(m.water->text, "Water: " + std::to_string(m.status->waterStatus));
  }
  for (int step = c.deathStep; step <= c.deathStep + 1; ++step) {
    if (c.waterEveryDay) m.addWater->Click();
    players->NextDay();
    EXPECT_TRUE(m.status->deathStatus) << step;
    EXPECT_FALSE(m.status->gameObject().activeSelf());
    EXPECT_EQ(m.food->text, "Food: 0");
    EXPECT_EQ(m.water->text, "Water: 0");
    EXPECT_EQ(m.status->foodStatus + m.status->waterStatus + m.status->energyStatus + m.status->healthStatus +
                  m.status->injuryStatus,
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Starving, StarveTest,
                         ::testing::Values(StarveCase{"WithoutWater", 0, false, 4},
                                           StarveCase{"WaterEveryDayButNoFood", 20, true, 7}),
                         [](const auto& info) { return std::string(info.param.what); });

class EditorDeathTest : public ShelterTest, public ::testing::WithParamInterface<int game::PlayerStatus::*> {};

TEST_P(EditorDeathTest, AZeroStatusIsDeadBeforeTheFirstFrame) {
  auto field = GetParam();
  Build(ShelterSetup().WithEditor([&](game::PlayerStatus& p, int i) {
    if (i == 0) p.*field = 0;
  }));
  Frame();
  EXPECT_TRUE(crew[0].status->deathStatus);
  EXPECT_FALSE(crew[0].status->gameObject().activeSelf());
  EXPECT_EQ(crew[0].food->text, "Food: 0");
  EXPECT_FALSE(crew[1].status->deathStatus);
}

// Named by the field, not by the member pointer's bytes.
std::string FieldName(const ::testing::TestParamInfo<int game::PlayerStatus::*>& info) {
  const std::pair<int game::PlayerStatus::*, const char*> names[] = {
      {&game::PlayerStatus::energyStatus, "energyStatus"},
      {&game::PlayerStatus::healthStatus, "healthStatus"},
      {&game::PlayerStatus::injuryStatus, "injuryStatus"},
      {&game::PlayerStatus::foodStatus, "foodStatus"}};
  for (const auto& [field, name] : names)
    if (field == info.param) return name;
  return std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Fields, EditorDeathTest,
                         ::testing::Values(&game::PlayerStatus::energyStatus, &game::PlayerStatus::healthStatus,
                                           &game::PlayerStatus::injuryStatus, &game::PlayerStatus::foodStatus),
                         FieldName);

TEST_F(ShelterTest, AnEditorValueAboveTheCapIsCappedWhileTheLabelKeepsIt) {
  Build(ShelterSetup().WithEditor([](game::PlayerStatus& p, int) {
    p.foodStatus = 9;
    p.healthStatus = 40;
  }));
  Frame();
  EXPECT_EQ(crew[0].status->foodStatus, 7);
  EXPECT_EQ(crew[0].status->healthStatus, 10);
  EXPECT_EQ(crew[0].food->text, "Food: 9");
  players->NextDay();
  EXPECT_EQ(crew[0].food->text, "Food: 6");
}

TEST_F(ShelterTest, AValueAtTheBottomOfItsRangeStillKillsAtTheNextDay) {
  Build(ShelterSetup());
  Frame();
  crew[0].status->waterStatus = std::numeric_limits<int>::min();  // set from a script after the first frame
  players->NextDay();
  EXPECT_TRUE(crew[0].status->deathStatus);
  EXPECT_EQ(crew[0].water->text, "Water: 0");
}

struct AliveCase {
  const char* what;
  int crew;
  std::vector<int> dead;  // members given an editor energy of 0
  bool allDead;
  const char* line;
};

class CheckAliveTest : public ShelterTest, public ::testing::WithParamInterface<AliveCase> {};

TEST_P(CheckAliveTest, TrueOnlyWhenTheFirstFourAreAllDead) {
  const AliveCase& c = GetParam();
  Build(ShelterSetup().WithCrew(c.crew).WithEditor([&](game::PlayerStatus& p, int i) {
    for (int d : c.dead)
      if (d == i) p.energyStatus = 0;
  }));
  Frame();
  EXPECT_EQ(players->CheckAlive(), c.allDead);
  EXPECT_EQ(rt.log().Count(c.line), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Crew, CheckAliveTest,
    ::testing::Values(AliveCase{"LastAlive", 4, {0, 1, 2}, false, "True True True False"},
                      AliveCase{"AllDead", 4, {0, 1, 2, 3}, true, "True True True True"},
                      AliveCase{"FifthIgnored", 5, {0, 1, 2, 3}, true, "True True True True"},
                      // A short crew list: the members it lacks count as dead, nothing past its end is read.
                      AliveCase{"ShortCrewDead", 2, {0, 1}, true, "True True True True"},
                      AliveCase{"ShortCrewAlive", 2, {1}, false, "False True True True"},
                      AliveCase{"NoCrew", 0, {}, true, "True True True True"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShelterTest, ADeadMembersRationStillTakesStockUntilTheNextCheck) {
  Build(ShelterSetup().WithStore({{"Food", 2}}).WithEditor([](game::PlayerStatus& p, int i) {
    if (i == 0) p.healthStatus = 0;
  }));
  Frame();
  ASSERT_TRUE(crew[0].status->deathStatus);
  crew[0].addFood->Click();
  EXPECT_EQ(crew[0].status->foodStatus, 7);
  EXPECT_EQ(crew[0].food->text, "Food: 7");
  EXPECT_EQ(quest->CheckFood(), 1);
  players->NextDay();
  EXPECT_EQ(crew[0].status->foodStatus, 0);
  EXPECT_EQ(crew[0].food->text, "Food: 0");
}

}  // namespace
}  // namespace shelter_test
