/*
 * Runs the game-over countdown frame by frame and checks when it times out, what its label shows
 * in different cultures, what its buttons do, and how the last seconds tick. The fixture wires a
 * GameCanvas by hand to a hidden panel, a text and an audio source. Tests then set timeLeft, step
 * the world by fixed amounts and read the panel, the label and the list of played sounds. The
 * order matters: the fields are set before the step that is meant to use them.
 */
#include "GatheringFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Culture.h"
#include "engine/sdk/HouseAdsSdk.h"
#include "game/gathering/CountdownTicks.h"
#include "game/gathering/GameCanvas.h"

using namespace gathering_test;

namespace {

struct Countdown : GatheringFixture {
  game::GameCanvas* canvas = nullptr;
  eng::GameObject* panel = nullptr;
  eng::Text* timer = nullptr;
  eng::AudioSource* timeOutSource = nullptr;
  eng::Culture saved;

  void SetUp() override {
    GatheringFixture::SetUp();
    // The current culture is shared by the whole process, so it is kept here and put back in
    // TearDown; otherwise a comma culture would leak into later tests.
    saved = eng::Culture::Current();
    panel = &world().CreateObject("PanelGameOver");
    panel->SetActive(false);
    timer = &world().CreateObject("Timer").AddComponent<eng::Text>();
    auto& o = world().CreateObject("GameCanvas");
    timeOutSource = &o.AddComponent<eng::AudioSource>();
    canvas = &o.AddComponent<game::GameCanvas>();
    canvas->panelGameOver.Reset(panel);
    canvas->textTimer.Reset(timer);
    canvas->aSource.Reset(timeOutSource);
    canvas->aClip.Reset(&rt.assets().Add(eng::AudioClip::Make("sounds/gameover", 1.f)));
  }
  void TearDown() override { eng::Culture::SetCurrent(saved); }
  int TimeOuts() { return rt.audio().CountPlayed("sounds/gameover"); }
};

TEST_F(Countdown, TheTimeOutFiresInTheFirstFrameBelowZeroNotAtZero) {
  // 0.5 and 0.25 are exact in binary, so two steps give exactly 0 and the clock still runs. The
  // third step brings it to -0.25, and the time-out fires.
  canvas->timeLeft = 0.5f;
  Step(2, 0.25);
  EXPECT_EQ(canvas->timeLeft, 0.f);
  EXPECT_TRUE(canvas->timerRunning);
  EXPECT_FALSE(panel->activeSelf());
  Step(1, 0.25);
  EXPECT_FALSE(canvas->timerRunning);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(TimeOuts(), 1);
  EXPECT_FLOAT_EQ(timeOutSource->volume, 0.7f);
  EXPECT_EQ(timeOutSource->clip.Get(), canvas->aClip.Get());
}

TEST_F(Countdown, ATimeLeftOfZeroInTheSceneTimesOutInTheFirstFrame) {
  canvas->timeLeft = 0.f;
  Step();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(TimeOuts(), 1);
}

TEST_F(Countdown, TheTimeOutHappensOnceAndTheClockAndLabelGoOnInACommaCulture) {
  eng::Culture::SetCurrent(eng::Culture::FromName("ru-RU"));
  canvas->timeLeft = 0.5f;
  Step(1, 0.25);  // Start at t = 0.25: the first tick shows 0,5 cut to 0
  EXPECT_EQ(timer->text, "0");
  std::vector<std::string> labels;
  for (int second = 0; second < 4; ++second) {
    Step(4, 0.25);
    labels.push_back(timer->text);
  }
  // The label keeps what stands before the comma, sign included, so a value between 0 and -1 reads
  // "-0".
  EXPECT_EQ(labels, (std::vector<std::string>{"-0", "-1", "-2", "-3"}));
  // One step before the loop and sixteen in it make 17 steps of 0.25: 0.5 - 4.25 = -3.75.
  EXPECT_FLOAT_EQ(canvas->timeLeft, -3.75f);
  EXPECT_EQ(TimeOuts(), 1);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(Countdown, TheDefaultClockShowsSixtyBeforeTheFirstFrameIsDrawnThenWholeSeconds) {
  eng::Culture::SetCurrent(eng::Culture::FromName("de-DE"));
  Step();
  EXPECT_EQ(timer->text, "60");
  StepSeconds(1.0);
  EXPECT_EQ(timer->text, "58");  // 60 - 65/64: the first frame counted too
  eng::Culture::SetCurrent(eng::Culture::FromName("en-US"));
  StepSeconds(1.0);
  // The label is cut at a comma only, so with the en-US point the decimals stay; just the start is
  // compared.
  EXPECT_EQ(timer->text.substr(0, 3), "57.");
}

TEST_F(Countdown, ReviveThenBackAsksForTwoInterstitialsAndReportsBoth) {
  canvas->timeLeft = 0.f;
  Step();
  std::string err;
  ASSERT_TRUE(rt.ads().Deliver("init", "", err)) << err;
  Step();  // the ad manager makes its ads
  // Counted after the ad manager has made its first ads, so the difference below holds only what
  // the two buttons asked for.
  int before = rt.ads().Record().interstitialsCreated;
  float left = canvas->timeLeft;
  canvas->ButtonEndGameRevive();
  // Revive only asks for an ad: the panel stays up, the clock is unchanged and no scene load is
  // requested.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(canvas->timeLeft, left);
  EXPECT_FALSE(world().LoadPending());
  canvas->ButtonEndGameBack();
  EXPECT_EQ(Events("ShowAds", "Revive"), 1);
  EXPECT_EQ(Events("ShowAds", "GameOverNonscip"), 1);
  EXPECT_EQ(rt.ads().Record().interstitialsCreated - before, 2);
  EXPECT_TRUE(world().LoadPending());  // the menu, at the end of this frame
}

TEST_F(Countdown, RateOpensTheStorePageAndReports) {
  Step();
  eng::Application::ResetRecord();
  std::size_t events = rt.analytics().Events().size();
  canvas->ButtonRate();
  ASSERT_EQ(eng::Application::OpenedURLs().size(), 1u);
  EXPECT_EQ(eng::Application::OpenedURLs()[0], "market://details?id=" + eng::Application::identifier());
  EXPECT_EQ(Events("Rate", "DeathScreen"), 1);
  // The total is compared as well, so a second event under another name would fail the test.
  EXPECT_EQ(rt.analytics().Events().size(), events + 1);
}

// The last ten seconds tick from a source of their own; the time-out's source and sound stay the countdown's.
TEST_F(Countdown, TheLastSecondsTickFromTheirOwnSourceAndStopAtTheTimeOut) {
  // The ticks fall on the whole seconds from 10 down to 1 that the clock passes after its start:
  // from 12 it passes all ten, from 10 the nine below it, from 5.5 those from 5 to 1, and from 0.5
  // none. Zero belongs to the time-out.
  struct Case {
    float start;
    int ticks;
  };
  // A run that begins inside the last seconds ticks from the next whole second, not at once.
  const Case cases[] = {{12.f, 10}, {10.f, 9}, {5.5f, 5}, {0.5f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // The cases share one canvas, so the old ticker is removed and the state left by the last
    // time-out is undone. The frame runs before timeLeft is set, so it takes nothing off c.start.
    if (auto* old = world().FindObject("Ticks")) world().Destroy(*old);
    Step();
    canvas->timeLeft = c.start;
    canvas->timerRunning = true;
    panel->SetActive(false);
    auto& o = world().CreateObject("Ticks");
    auto& ticks = o.AddComponent<game::CountdownTicks>();
    ticks.countdown.Reset(canvas);
    ticks.source.Reset(&o.AddComponent<eng::AudioSource>());
    ticks.tick.Reset(&rt.assets().Add(eng::AudioClip::Make("sounds/tick", 0.07f)));
    // The list of played sounds grows over all the cases, so each one looks only at entries past
    // this mark and at the rise in time-outs.
    std::size_t heard = rt.audio().Played().size();
    int timeOuts = TimeOuts();
    StepSeconds(c.start + 3.f);  // well past the time-out
    std::vector<double> at;
    for (std::size_t i = heard; i < rt.audio().Played().size(); ++i) {
      const eng::PlayedSound& p = rt.audio().Played()[i];
      // The time-out sound lands in the same list and is not a tick.
      if (p.clip != "sounds/tick") continue;
      EXPECT_EQ(p.source, "Ticks");
      at.push_back(p.time);
    }
    EXPECT_EQ(int(at.size()), c.ticks);
    // The gap may be off by 1/32 of a second, two frames of 1/64, because a tick can only fall on
    // a frame.
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 1.0, 1.0 / 32);
    EXPECT_EQ(TimeOuts(), timeOuts + 1);
    // Ticking must not swap the clip on the countdown's own source.
    EXPECT_EQ(timeOutSource->clip.Get(), canvas->aClip.Get());
  }
}

}  // namespace
