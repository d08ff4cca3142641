// What the shelter tells the player beyond the labels: who died and of what,
// whose food or water runs out tomorrow, and how long the crew held out.

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Time.h"
#include "game/flow/BestResult.h"
#include "game/shelter/DeathNotice.h"
#include "game/shelter/GameOverSummary.h"
#include "game/shelter/RationButtons.h"
#include "game/shelter/RationWarning.h"
#include "tests/shelter/ShelterFixture.h"

namespace shelter_test {
namespace {

class CrewNewsTest : public ShelterTest {
 protected:
  eng::GameObject* board = nullptr;
  eng::Text* news = nullptr;

  void AddNotice() {
    board = &Hidden("Notice");
    news = &Label("NoticeText");
    auto& notice = W().CreateObject("News").AddComponent<game::DeathNotice>();
    notice.notice.Reset(board);
    notice.message.Reset(news);
    for (const char* name : {"Anna", "Boris", "Clara", "Dmitri"}) {
      auto& label = Label(std::string(name) + "Name");
      label.text = name;
      notice.names.emplace_back(&label);
    }
  }
  void Seconds(double s) {
    for (int i = 0; i < int(s * 60 + 0.5); ++i) Frame();
  }
};

TEST_F(CrewNewsTest, EachDeathIsToldOnceWithWhatKilledIt) {
  // Boris starts short of food; one unit of water saves Anna on the fourth day.
  Build(ShelterSetup().WithStore({{"Water", 1}}).WithEditor([](game::PlayerStatus& p, int i) {
    if (i == 1) p.foodStatus = 2;
  }));
  AddNotice();
  Frame();
  quest->NextDay();
  Frame();
  EXPECT_FALSE(board->activeSelf());
  quest->NextDay();  // day 3: Boris's food runs out
  Frame();
  EXPECT_TRUE(board->activeSelf());
  EXPECT_EQ(news->text, "Boris died of hunger");
  Seconds(4.1);
  EXPECT_FALSE(board->activeSelf());

  quest->NextDay();  // day 4: the death step runs again for Boris; nothing new to tell
  Frame();
  EXPECT_FALSE(board->activeSelf());
  crew[0].addWater->Click();
  quest->NextDay();  // day 5: the two without water die together
  Frame();
  EXPECT_TRUE(board->activeSelf());
  EXPECT_EQ(news->text, "Clara died of thirst\nDmitri died of thirst");
  EXPECT_TRUE(crew[0].status->gameObject().activeSelf());
}

TEST_F(CrewNewsTest, AMemberDeadWhenTheShelterOpensIsNotTold) {
  Build(ShelterSetup().WithEditor([](game::PlayerStatus& p, int i) {
    if (i == 2) p.healthStatus = 0;
  }));
  AddNotice();
  Frame();
  Frame();
  EXPECT_TRUE(crew[2].status->deathStatus);
  EXPECT_FALSE(board->activeSelf());
}

TEST(DeathCause, WhicheverRunsOutFirst) {
  struct Case {
    int food, water;
    const char* cause;
  };
  for (const Case& c :
       {Case{5, 1, "thirst"}, Case{1, 3, "hunger"}, Case{1, 1, "hunger and thirst"}, Case{2, 4, "hunger"}})
    EXPECT_EQ(game::DeathNotice::Cause(c.food, c.water), c.cause) << c.food << " " << c.water;
}

TEST_F(ShelterTest, ALabelIsColouredWhileOneMoreDayAtItsLevelKills) {
  Build(ShelterSetup().WithStore({{"Water", 1}}).WithEditor([](game::PlayerStatus& p, int i) {
    if (i == 3) p.waterStatus = 1;  // dies at the first day step
  }));
  auto& warning = W().CreateObject("Warning").AddComponent<game::RationWarning>();
  const glm::vec4 plain = crew[0].water->color;
  Frame();
  EXPECT_EQ(crew[0].water->color, plain);
  EXPECT_EQ(crew[3].water->color, warning.warningColor);
  EXPECT_EQ(crew[3].food->color, plain);
  quest->NextDay();
  quest->NextDay();
  Frame();  // day 3: water 2 is two days from the end
  EXPECT_EQ(crew[0].water->color, plain);
  quest->NextDay();
  Frame();  // day 4: water 1
  EXPECT_EQ(crew[0].water->color, warning.warningColor);
  EXPECT_EQ(crew[0].food->color, plain);
  EXPECT_EQ(crew[3].water->color, plain) << "the dead are past warning";
  crew[0].addWater->Click();
  Frame();
  EXPECT_EQ(crew[0].water->color, plain);
}

TEST_F(ShelterTest, ARationButtonIsDimmedWhileAPressWouldChangeNothing) {
  // One food, no water; the crew start the first day full.
  Build(ShelterSetup().WithStore({{"Food", 1}}));
  auto& buttons = W().CreateObject("Rations").AddComponent<game::RationButtons>();
  const glm::vec4 own = crew[0].addFood->normalColor;
  Frame();
  for (auto& m : crew) {
    EXPECT_EQ(m.addFood->normalColor, buttons.idleTint) << "full";
    EXPECT_EQ(m.addWater->normalColor, buttons.idleTint) << "full, and none left";
  }
  quest->NextDay();
  Frame();
  EXPECT_EQ(crew[1].addFood->normalColor, own) << "hungry, and one left";
  EXPECT_EQ(crew[1].addWater->normalColor, buttons.idleTint) << "thirsty, but none left";
  crew[0].addFood->Click();
  Frame();
  EXPECT_EQ(crew[0].addFood->normalColor, buttons.idleTint) << "fed";
  EXPECT_EQ(crew[1].addFood->normalColor, buttons.idleTint) << "the last one went to Anna";
}

class GameOverSummaryTest : public ShelterTest {
 protected:
  game::GameOverSummary* summary = nullptr;
  eng::Text *days = nullptr, *best = nullptr;
  void AddSummary() {
    summary = &gameOver->AddComponent<game::GameOverSummary>();
    days = &Label("Days");
    best = &Label("Best");
    summary->daysText.Reset(days);
    summary->bestText.Reset(best);
  }
  std::string BestFile() { return (std::filesystem::path(rt.configDir()) / game::BestResult::kFileName).string(); }
};

TEST_F(GameOverSummaryTest, DaysAreCountedAtTheFirstGameOverAndTheBestIsKept) {
  Build(ShelterSetup().WithStore({{"Food", 3}}));
  AddSummary();
  Frame();
  for (int call = 1; call <= 4; ++call) quest->NextDay();  // everyone dies on the way to day 5
  ASSERT_TRUE(gameOver->activeSelf());
  EXPECT_EQ(days->text, "Days survived: 4");
  EXPECT_EQ(best->text, "Best: 4 days");
  EXPECT_EQ(game::BestResult::Read(BestFile()), 4);

  quest->NextDay();  // the counter goes on; the result does not
  gameOver->SetActive(false);
  gameOver->SetActive(true);
  EXPECT_EQ(dayLabel->text, "Day: 6");
  EXPECT_EQ(days->text, "Days survived: 4");
  EXPECT_EQ(game::BestResult::Read(BestFile()), 4);
}

TEST_F(GameOverSummaryTest, AShorterRunShowsTheEarlierBest) {
  game::BestResult::Record(BestFile(), 9);
  Build(ShelterSetup());
  AddSummary();
  Frame();
  for (int call = 1; call <= 4; ++call) quest->NextDay();
  EXPECT_EQ(days->text, "Days survived: 4");
  EXPECT_EQ(best->text, "Best: 9 days");
  EXPECT_EQ(game::BestResult::Read(BestFile()), 9);
}

TEST_F(ShelterTest, TheDayCountStopsAtTheEndOfItsRange) {
  Build(ShelterSetup().WithStore({{"Food", 50}, {"Water", 50}}));
  Frame();
  quest->_dayCount = std::numeric_limits<int>::max() - 1;
  quest->NextDay();
  quest->NextDay();
  EXPECT_EQ(quest->_dayCount, std::numeric_limits<int>::max());
  EXPECT_EQ(dayLabel->text, "Day: 2147483647");
}

}  // namespace
}  // namespace shelter_test
