/*
 * Presses the buttons of a fixture menu through GameManager and GDPR, and checks the order of
 * calls to the outside, what stays in the preference store and which panels are shown. Ad,
 * analytics and host recorders write into one shared Timeline, and the analytics one also passes
 * its events on to the runtime's hub. The Menu fixture starts the runtime, installs the recorders
 * and loads build index 0; Consent adds access to the dialog. Scene loads land in a later frame,
 * so a test that asks for one steps the world before it looks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/app/Runtime.h"
#include "engine/core/Application.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneFile.h"
#include "engine/sdk/AnalyticsHub.h"
#include "game/GameComponents.h"
#include "game/flow/GDPR.h"
#include "game/flow/GameManager.h"
#include "tests/flow/FlowTimeline.h"

using namespace eng;
using flowtest::Only;
using flowtest::Timeline;

namespace {

const std::string kFixtures = std::string(BURROW_FIXTURES) + "/flow/";

RuntimeOptions MenuOptions() {
  RuntimeOptions o = eng::RuntimeOptions::ForTests();
  o.ads = "manual";
  o.logLevel = LogLevel::Debug;
  // One folder per process: parallel test runs and other checkouts write their logs apart.
  o.dataDir = (std::filesystem::temp_directory_path() / ("burrow-flow-test-" + std::to_string(::getpid()))).string();
  return o;
}

// The fixture menu (services, menu screen with main and modes panels, loading
// screen, hidden consent dialog) as build index 0, and a plain scene as 1.
// The world is stepped directly so the timeline SDKs stay installed.
// Removes the test's data folder after the runtime below has closed its log.
struct DataFolderCleanup {
  // Asks MenuOptions for the path again, which is the same one because the process id doesn't
  // change. The error_code form keeps a failed removal from throwing out of a destructor.
  ~DataFolderCleanup() {
    std::error_code ignored;
    std::filesystem::remove_all(MenuOptions().dataDir, ignored);
  }
};

// The order of the members matters. `cleanup` comes first so that it is destroyed last, `timeline`
// must exist before the recorders that hold a reference to it, and `rt` before `analytics`, which
// takes the address of its hub.
struct Menu : ::testing::Test {
  DataFolderCleanup cleanup;
  Timeline timeline;
  Runtime rt{MenuOptions()};
  flowtest::TimelineAds ads{timeline};
  flowtest::TimelineAnalytics analytics{timeline, &rt.analytics()};
  flowtest::TimelineHost host{timeline};

  void SetUp() override {
    // A static local, so the types are registered once per process although SetUp runs for every
    // test.
    static const bool registered = (game::RegisterServices(), game::RegisterFlow(), true);
    (void)registered;
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    rt.buildList().Add({0, "menu", kFixtures + "menu.json"});
    rt.buildList().Add({1, "elsewhere", kFixtures + "elsewhere.json"});
    // The recorders go in after rt.Start but before the first menu load, so the events of that
    // load are already on the timeline.
    AdsService::SetCurrent(&ads);
    AnalyticsService::SetCurrent(&analytics);
    Application::SetHost(&host);
    Application::ResetRecord();
    LoadMenu();
  }
  void TearDown() override { Application::ResetRecord(); }

  void LoadMenu() {
    ASSERT_TRUE(rt.world().LoadScene(SceneKey::Index(0), false));
    Frames(2);  // applies the load, then the first frame runs every Start
    ASSERT_NE(gm(), nullptr);
  }
  // Steps the world and not the runtime; tests that measure time pass their own frame length.
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) rt.world().Frame(dt);
  }
  // Looked up at every call, so no pointer is kept across a scene load.
  game::GameManager* gm() { return rt.world().FindObjectOfType<game::GameManager>(); }
  // Throws on a wrong path, so the test fails with the path in its message and no null is
  // dereferenced.
  GameObject& Obj(const std::string& path) {
    GameObject* o = rt.world().FindObject(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Reads the object's own switch and ignores its parents, so a panel can count as shown inside a
  // hidden screen.
  bool Shown(const std::string& path) { return Obj(path).activeSelf(); }
};

TEST_F(Menu, StartingARunAsksForTheInterstitialThenReportsLoadingThenHidesTheBanner) {
  // A return to the menu finds the banner that the SDK made meanwhile.
  rt.world().LoadScene(SceneKey::Index(0), false);
  Frames(2);
  // Drops what the two menu loads recorded, leaving only the entries of the press.
  timeline.clear();

  // No frame runs between this press and the checks, so everything they look at happened inside
  // the call.
  gm()->ButtonStartLevel(1);

  EXPECT_EQ(Only(timeline, {"interstitial.show", "event:LoadingStart", "banner.hide"}),
            (Timeline{"interstitial.show", "event:LoadingStart/Start of process of loading=NO_VALUE", "banner.hide"}));
  EXPECT_FALSE(Shown("Screen1"));
  EXPECT_TRUE(Shown("Screen2"));
  EXPECT_EQ(rt.log().Count("GameManager: loading animation step"), 1);
}

TEST_F(Menu, StartingARunLeavesOnlyNewGameInTheStoreAndLoadsInTheBackground) {
  // Fills the store with consent answers as well as game items, since starting a run is expected
  // to wipe both.
  for (const char* key : {"first_open", "result_gdpr", "result_gdpr_sdk", "Food", "Lamp"}) Prefs::SetInt(key, 3);

  gm()->ButtonStartLevel(1);

  EXPECT_EQ(rt.prefs().All(), (std::vector<std::pair<std::string, int>>{{"NewGame", 1}}));
  EXPECT_EQ(rt.world().ActiveScene()->name(), "menu");  // still running with the loading screen
  Frames(2);
  EXPECT_EQ(rt.world().ActiveScene()->name(), "elsewhere");
}

TEST_F(Menu, StartingARunWithAnUnknownIndexStillWipesTheStoreAndKeepsTheMenu) {
  Prefs::SetInt("Food", 4);
  // The build list holds only 0 and 1, so the load is refused with one log line, yet the store has
  // been wiped by then.
  gm()->ButtonStartLevel(42);
  Frames(3);
  EXPECT_EQ(rt.prefs().All(), (std::vector<std::pair<std::string, int>>{{"NewGame", 1}}));
  EXPECT_EQ(rt.world().ActiveScene()->name(), "menu");
  EXPECT_EQ(rt.log().Count("SceneManager: cannot load"), 1);
}

TEST_F(Menu, LinksOpenAndReportInTheirOwnOrder) {
  struct Case {
    const char* label;
    std::function<void(game::GameManager&)> press;
    Timeline expected;
  };
  const std::vector<Case> cases = {
      {"rate: link, then report",
       [](auto& g) { g.ButtonRate(); },
       {"open:market://details?id=com.burrow.test", "event:Rate/Menu=NO_VALUE"}},
      {"more games: link, then the bare identifier",
       [](auto& g) { g.ButtonMoreGames("com.other.game"); },
       {"open:market://details?id=com.other.game", "event:MoreGames/com.other.game=NO_VALUE"}},
      {"privacy: the whole address, then the link",
       [](auto& g) { g.ButtonPrivacy("https://example.org/privacy?lang=en"); },
       {"event:Privacy/https://example.org/privacy?lang=en=NO_VALUE", "open:https://example.org/privacy?lang=en"}},
      {"vk: one event, no link", [](auto& g) { g.ButtonVK(); }, {"event:Social/VK=NO_VALUE"}},
      {"youtube: nothing at all", [](auto& g) { g.ButtonYouTube("https://youtube.com/@burrow"); }, {}},
  };
  for (auto& c : cases) {
    timeline.clear();
    c.press(*gm());
    // Compares the whole timeline without a filter, so an extra entry fails the case as surely as
    // a missing one.
    EXPECT_EQ(timeline, c.expected) << c.label;
  }
}

TEST_F(Menu, PanelSwitchesLeaveExactlyOnePanelShown) {
  struct Case {
    std::vector<const char*> presses;
    bool mainShown;
  };
  const std::vector<Case> cases = {
      {{"Back"}, true},          {{"Back", "Back"}, true},          {{"Modes"}, false}, {{"Modes", "Modes"}, false},
      {{"Modes", "Back"}, true}, {{"Modes", "Back", "Back"}, true},
  };
  for (auto& c : cases) {
    // The cases share one menu, and the one before may have ended on the modes panel.
    gm()->ButtonBack();  // start from the main panel
    std::string label;
    for (const char* p : c.presses) {
      label += std::string(p) + " ";
      if (std::string(p) == "Back")
        gm()->ButtonBack();
      else
        gm()->ButtonModes();
    }
    // The buttons choose a panel and don't toggle it: "Modes" pressed twice still leaves the modes
    // panel up.
    EXPECT_EQ(Shown("Screen1/Main"), c.mainShown) << label;
    EXPECT_EQ(Shown("Screen1/Modes"), !c.mainShown) << label;
  }
}

TEST_F(Menu, EveryMenuLoadReportsTheStartAndShowsTheBanner) {
  // The first start came before the SDK was ready: no banner yet to show.
  EXPECT_EQ(Only(timeline, {"event:StarApp", "banner.show"}), (Timeline{"event:StarApp/App is started=NO_VALUE"}));
  // Two round trips, so that anything left over from the first return would show as a doubled
  // entry in the second.
  for (int trip = 0; trip < 2; ++trip) {
    timeline.clear();
    rt.world().LoadScene(SceneKey::Index(1), false);
    Frames(2);
    rt.world().LoadScene(SceneKey::Index(0), false);
    Frames(2);
    // "event:start_analytics" is let through the filter but not expected, which proves that a
    // return to the menu doesn't send it again.
    EXPECT_EQ(Only(timeline, {"event:StarApp", "banner.show", "event:start_analytics"}),
              (Timeline{"event:StarApp/App is started=NO_VALUE", "banner.show"}))
        << "return " << trip;
  }
  EXPECT_EQ(rt.world().FindObjectsOfType<game::GameManager>().size(), 1u);
}

TEST_F(Menu, AnimationTraceComesAtPointEightSecondsThenEveryOnePointSix) {
  const char* trace = "GameManager: menu animation step";
  // The menu loaded by SetUp has been running already, so its traces must not be counted.
  rt.log().Clear();
  rt.world().LoadScene(SceneKey::Index(0), false);
  Frames(1, 0.1);  // the load lands
  Frames(1, 0.1);  // first frame of the menu: Start
  struct Mark {
    double after;  // seconds since the menu's first frame
    int count;
  };
  double elapsed = 0;
  // The traces are due at 0.8, 2.4 and 4.0 s. The marks at 0.7 and 2.3 make sure that neither of
  // the first two comes a frame early.
  for (Mark m : {Mark{0.7, 0}, Mark{0.8, 1}, Mark{2.3, 1}, Mark{2.4, 2}, Mark{4.0, 3}}) {
    // Eight additions of 0.1 give slightly less than 0.8; without the small margin the loop would
    // run a ninth frame.
    while (elapsed + 1e-9 < m.after) {
      Frames(1, 0.1);
      elapsed += 0.1;
    }
    EXPECT_EQ(rt.log().Count(trace), m.count) << "after " << m.after << " s";
  }
}

// The consent dialog of the fixture menu.
struct Consent : Menu {
  game::GDPR& Dialog() { return *Obj("Consent").GetComponent<game::GDPR>(); }
  // Activating the object is all it takes: the dialog resets its pages and hides the menu screen
  // at once, with no frame in between.
  void Open() { Obj("Consent").SetActive(true); }
};

TEST_F(Consent, EveryAnswerRecordsOneUnderBothKeysAndCloses) {
  struct Case {
    const char* name;
    // A pointer to a method, so that all three answers go through the same checks.
    void (game::GDPR::*answer)();
  };
  for (Case c : {Case{"yes", &game::GDPR::onYesClick}, Case{"no", &game::GDPR::onNoClick},
                 Case{"delete", &game::GDPR::onDeleteClick}}) {
    // Without this, the keys written by the previous answer could satisfy the check for the next
    // one.
    Prefs::DeleteAll();
    Open();
    EXPECT_FALSE(Shown("Screen1")) << c.name;
    (Dialog().*c.answer)();
    // Compares the whole store, so an answer may write these two keys and nothing else.
    EXPECT_EQ(rt.prefs().All(), (std::vector<std::pair<std::string, int>>{{"result_gdpr", 1}, {"result_gdpr_sdk", 1}}))
        << c.name;
    EXPECT_TRUE(Shown("Screen1")) << c.name;
    EXPECT_FALSE(Shown("Consent")) << c.name;
  }
}

TEST_F(Consent, CloseRecordsNothingAndTheLinkKeepsTheDialogOnItsPage) {
  Open();
  // Moves the dialog off its opening state, so a link that reset the pages would be noticed.
  Obj("Consent/Yes").SetActive(true);
  timeline.clear();
  Dialog().onPLClick();
  EXPECT_EQ(timeline, (Timeline{"open:https://example.org/privacy"}));
  EXPECT_TRUE(Shown("Consent"));
  EXPECT_TRUE(Shown("Consent/Yes"));
  EXPECT_FALSE(Shown("Screen1"));

  Dialog().onCloseClick();
  // Asks for the key and not its value, because closing must leave no trace of an answer.
  EXPECT_FALSE(Prefs::HasKey("result_gdpr"));
  EXPECT_FALSE(Prefs::HasKey("result_gdpr_sdk"));
  EXPECT_TRUE(Shown("Screen1"));
  EXPECT_FALSE(Shown("Consent"));
}

TEST_F(Consent, OpeningAgainStartsOverOnTheFirstPage) {
  Open();
  // Leaves the pages in a state no fresh dialog has, first page off and two others on, so the
  // reset on reopening can be seen.
  Obj("Consent/Main").SetActive(false);
  Obj("Consent/Yes").SetActive(true);
  Obj("Consent/No").SetActive(true);
  Dialog().onCloseClick();
  Open();
  EXPECT_TRUE(Shown("Consent/Main"));
  EXPECT_FALSE(Shown("Consent/Yes"));
  EXPECT_FALSE(Shown("Consent/No"));
  EXPECT_FALSE(Shown("Screen1"));
}

}  // namespace
