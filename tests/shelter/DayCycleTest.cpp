/*
 * Plays the shelter's day cycle through direct calls and button clicks, then reads the outcome
 * from labels, panels, the preference store, log lines, played sounds and recorded events. Each
 * test describes its shelter to Build, runs one Frame so the scene has started, and then acts.
 * Because those outcomes add up over a test, later checks in a test count the earlier calls too.
 */
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "tests/shelter/ShelterFixture.h"

namespace shelter_test {
namespace {

TEST_F(ShelterTest, EveryFourthDayAsksForOneInterstitial) {
  Build(ShelterSetup().WithStore({{"Water", 50}, {"Food", 50}}));
  Frame();
  // The cycle starts on day 1, so the third of these calls reaches day 4 and the other five must
  // add no ShowAds event.
  for (int call = 1; call <= 6; ++call) quest->NextDay();  // days 2..7
  EXPECT_EQ(EventParameters("ShowAds"), (std::vector<std::string>{"Day 4"}));
  quest->NextDay();  // day 8
  EXPECT_EQ(EventParameters("ShowAds"), (std::vector<std::string>{"Day 4", "Day 8"}));
  EXPECT_EQ(rt.log().Count("Day 4"), 1);
  // One page sound for each NextDay call, 6 + 1 = 7; the first frame plays none.
  EXPECT_EQ(rt.audio().CountPlayed("sounds/page"), 7);
  EXPECT_EQ(dayLabel->text, "Day: 8");
}

TEST_F(ShelterTest, TheTraceLoopWritesBeforeTheFirstFrameThenOnceASecond) {
  Build(ShelterSetup());
  Frame();
  EXPECT_EQ(rt.log().Count("Shelter: tick"), 1);
  // Ending half a second past the 2 s tick keeps the count clear of rounding in the summed frame
  // times: 1 + 2 = 3 lines.
  for (int frame = 0; frame < 150; ++frame) Frame();  // 2.5 s more: at 1 s and at 2 s
  EXPECT_EQ(rt.log().Count("Shelter: tick"), 3);
  EXPECT_EQ(quest->RunningSequences(), 1u);  // each pass hands over to the next, none piles up
}

TEST_F(ShelterTest, WithoutWaterTheFourthDayEndsTheRunAndLaterDaysGoOn) {
  Build(ShelterSetup().WithStore({{"Food", 3}}));
  Frame();
  // Three calls only reach day 4 with the panel still hidden; it is the fourth call, to day 5,
  // that kills the crew.
  for (int call = 1; call <= 3; ++call) quest->NextDay();
  EXPECT_FALSE(gameOver->activeSelf());
  quest->NextDay();
  EXPECT_EQ(dayLabel->text, "Day: 5");
  for (auto& m : crew) EXPECT_TRUE(m.status->deathStatus);
  EXPECT_TRUE(gameOver->activeSelf());
  EXPECT_EQ(reason->text, "All crew members are dead!");

  // Emptied so that the check below proves the next day writes the reason again, and does not just
  // find the old text.
  reason->text.clear();
  quest->NextDay();
  EXPECT_EQ(dayLabel->text, "Day: 6");
  EXPECT_EQ(rt.audio().CountPlayed("sounds/page"), 5);
  EXPECT_TRUE(gameOver->activeSelf());
  EXPECT_EQ(reason->text, "All crew members are dead!");
}

TEST_F(ShelterTest, ShooterSavesTheLoweredStockThenLoadsInTheBackground) {
  Build(ShelterSetup()
            .WithStore({{"Food", 5}, {"Water", 2}, {"Radio", 3}})
            .WithOthers({"Radio", "Map"})
            .WithEditor([](game::PlayerStatus& p, int) { p.foodStatus = 5; }));
  Frame();
  crew[0].addFood->Click();
  // Two members draw on one shared stock, so the saved Food is 5 - 1 - 1 = 3.
  crew[1].addFood->Click();
  quest->ButtonShooter();
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_EQ(rt.prefs().GetInt("Food"), 3);
  EXPECT_EQ(rt.prefs().GetInt("Water"), 2);
  // A shown object is saved as a plain 1, so the stored tally of 3 is lost; Map was never in the
  // store, stays hidden and gets no key.
  EXPECT_EQ(rt.prefs().GetInt("Radio"), 1);
  EXPECT_FALSE(rt.prefs().HasKey("Map"));
  EXPECT_EQ(EventParameters("LoadingShooter"), (std::vector<std::string>{"Start of process of loading"}));
  EXPECT_EQ(EventParameters("ShowAds"), (std::vector<std::string>{"3_Shooter"}));
  // The load has only been asked for here, which is why the shelter's own objects can still be
  // read.
  EXPECT_TRUE(W().LoadPending());
}

TEST_F(ShelterTest, HomeWritesNothingBack) {
  Build(ShelterSetup()
            .WithStore({{"Food", 5}, {"Radio", 2}})
            .WithOthers({"Radio"})
            .WithEditor([](game::PlayerStatus& p, int) { p.foodStatus = 5; }));
  Frame();
  crew[0].addFood->Click();
  // Taken after the click, so only ButtonHome is measured. A save would turn Radio from 2 into 1
  // and break the comparison.
  auto before = rt.prefs().All();
  quest->ButtonHome();
  EXPECT_EQ(rt.prefs().All(), before);
  EXPECT_EQ(EventParameters("ShowAds"), (std::vector<std::string>{"Scene3 - Back To Menu"}));
  EXPECT_TRUE(W().LoadPending());
}

TEST_F(ShelterTest, OperateFoodRaisesStockAndLabelButShowsNoFurtherObject) {
  Build(ShelterSetup().WithStore({{"Food", 2}}));
  Frame();
  quest->OperateFood(3);
  EXPECT_EQ(quest->CheckFood(), 5);
  EXPECT_EQ(foodLabel->text, "Food: 5");
  // The shelf has four objects, so there was room for two more; the shown ones still match the 2
  // restored in Build.
  EXPECT_EQ(Shown(food), 2);
  // Water has no stored value and starts at 0, so the result is 0 - 4 = -4.
  quest->OperateWater(-4);  // unbounded either way
  EXPECT_EQ(waterLabel->text, "Water: -4");
}

struct StockSumCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters and digits.
  const char* what;
  int stock, amount, result;
};

class StockSumTest : public ShelterTest, public ::testing::WithParamInterface<StockSumCase> {};

TEST_P(StockSumTest, AStockAtTheEndOfItsRangeStaysThereInsteadOfTurningSign) {
  const StockSumCase& c = GetParam();
  Build(ShelterSetup().WithStore({{"Food", c.stock}, {"Water", c.stock}}));
  Frame();
  quest->OperateFood(c.amount);
  quest->OperateWater(c.amount);
  EXPECT_EQ(quest->CheckFood(), c.result);
  EXPECT_EQ(quest->CheckWater(), c.result);
  EXPECT_EQ(foodLabel->text, "Food: " + std::to_string(c.result));
}

// Top and Bottom step one past the limit and must stay on it. BackFromTop shows that a full stock
// can still be lowered: with a 32-bit int, 2147483647 - 2 = 2147483645.
INSTANTIATE_TEST_SUITE_P(
    Ends, StockSumTest,
    ::testing::Values(StockSumCase{"Top", std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max()},
                      StockSumCase{"Bottom", std::numeric_limits<int>::min(), -1, std::numeric_limits<int>::min()},
                      StockSumCase{"BackFromTop", std::numeric_limits<int>::max(), -2,
                                   std::numeric_limits<int>::max() - 2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShelterTest, PanelsToggleOnTheirOwnFlags) {
  Build(ShelterSetup());
  Frame();
  // The board is already hidden here, so this shows that BackToGame closes it outright and does
  // not toggle it.
  quest->BackToGame();
  EXPECT_FALSE(tasks->activeSelf());
  quest->ButtonTasks();
  EXPECT_TRUE(tasks->activeSelf());
  quest->ButtonHomeConfirmation();
  quest->ButtonTasks();
  EXPECT_FALSE(tasks->activeSelf());
  EXPECT_TRUE(homeConfirm->activeSelf());
  quest->ButtonTasks();
  quest->BackToGame();
  EXPECT_FALSE(tasks->activeSelf());
  // The confirmation has been open since its first call, and BackToGame left it so; this second
  // call closes it.
  quest->ButtonHomeConfirmation();
  EXPECT_FALSE(homeConfirm->activeSelf());
}

}  // namespace
}  // namespace shelter_test
