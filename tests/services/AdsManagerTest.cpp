#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/scene/Registry.h"
#include "tests/services/ServicesFixture.h"

using game::AdsManager;

namespace {

struct AdsManagerTest : ServicesFixture {
  /// Services in place, first frame run, SDK initialised and both ads created.
  AdsManager& Ready(bool noAds = false) {
    AdsManager& m = AddServices();
    m.noAds = noAds;
    rt.Frame();
    Deliver("init");
    rt.Frame();
    return m;
  }
  std::vector<std::string> AdEvents(std::size_t from = 0) const {
    std::vector<std::string> out;
    for (auto& e : Events(from))
      if (e.rfind("video_ads", 0) == 0) out.push_back(e);
    return out;
  }
};

TEST_F(AdsManagerTest, InitialisationFromTheSdkThreadCreatesTheAdsAtTheNextFrame) {
  AdsManager& m = AddServices();
  m._testAds = true;
  rt.Frame();
  Deliver("init");
  EXPECT_EQ(rt.ads().Record().bannersCreated, 0);  // handed over, not acted on, off the main thread
  rt.Frame();
  auto calls = rt.ads().Record().calls;
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "initialize", "banner.create ca-app-pub-3940256099942544/6300978111 (test)", "banner.load",
                       "banner.hide", "interstitial.create ca-app-pub-3940256099942544/1033173712 (test)",
                       "interstitial.load"}));
  EXPECT_EQ(m.RewardedKey(), "ca-app-pub-3940256099942544/5224354917");
  EXPECT_FALSE(rt.ads().Record().bannerVisible);
}

TEST_F(AdsManagerTest, PendingReportsLeaveInOrderOncePerFrameWithTheLatestResult) {
  Ready();
  Deliver("interstitial", "closed");
  Deliver("interstitial", "loaded");
  Deliver("banner", "opened");
  Deliver("banner", "loaded");
  Deliver("banner", "failed");  // overwrites "succes": one report
  std::size_t before = Events().size();
  rt.Frame();
  EXPECT_EQ(AdEvents(before),
            (std::vector<std::string>{
                "video_ads_available|ad_type=banner|placement=app_start|result=not_available|connection=True",
                "video_ads_watch|ad_type=banner|placement=app_start|result=clicked|connection=True",
                "video_ads_available|ad_type=interstitial|placement=app_start|result=succes|connection=True",
                "video_ads_watch|ad_type=interstitial|placement=app_start|result=canceled|connection=True"}));
  before = Events().size();
  rt.Frame();
  EXPECT_EQ(AdEvents(before).size(), 0u);
}

TEST_F(AdsManagerTest, RequestsBeforeInitialisationDoNothing) {
  AdsManager& m = AddServices();
  rt.Frame();
  m.ShowBanner("GameOver_Home");
  m.HideBanner();
  m.ShowInterstitial("x");
  EXPECT_EQ(m._bannerPlacement, "app_start");
  EXPECT_EQ(m._interstitialPlacement, "app_start");
  EXPECT_FALSE(m.InterstitalIsReady());
  EXPECT_EQ(AdEvents().size(), 0u);
  EXPECT_EQ(rt.ads().Record().calls, std::vector<std::string>{"initialize"});
}

TEST_F(AdsManagerTest, ShowBannerReportsWatchedAtOnceOnEveryCall) {
  AdsManager& m = Ready();
  m.ShowBanner();
  m.ShowBanner("Start_Quest");  // already shown, not loaded: still reported
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{
                            "video_ads_watch|ad_type=banner|placement=no_placement|result=watched|connection=True",
                            "video_ads_watch|ad_type=banner|placement=Start_Quest|result=watched|connection=True"}));
  EXPECT_TRUE(rt.ads().Record().bannerVisible);
  EXPECT_EQ(rt.log().Count("Show Banner"), 2);
  m.HideBanner();
  EXPECT_FALSE(rt.ads().Record().bannerVisible);
  EXPECT_EQ(rt.log().Count("hide banner"), 1);
}

TEST_F(AdsManagerTest, EveryShowRequestReplacesTheInterstitial) {
  AdsManager& m = Ready();
  Deliver("interstitial", "loaded");
  rt.Frame();
  ASSERT_TRUE(m.InterstitalIsReady());
  m.ShowInterstitial();
  m.ShowRewarded();  // finds a fresh one that is still loading: nothing shown, replaced again
  auto r = rt.ads().Record();
  EXPECT_EQ(r.interstitialShows, 1);
  EXPECT_EQ(r.interstitialsCreated, 3);
  EXPECT_EQ(r.interstitialsDestroyed, 2);
  EXPECT_FALSE(m.InterstitalIsReady());
  EXPECT_EQ(m._interstitialPlacement, "no_placement");

  // The shown one still reports its opening after it was replaced.
  std::size_t before = Events().size();
  Deliver("interstitial", "opened");
  rt.Frame();
  EXPECT_EQ(AdEvents(before), std::vector<std::string>{"video_ads_watch|ad_type=interstitial|placement=no_placement|"
                                                       "result=watched|connection=True"});
}

TEST_F(AdsManagerTest, NoAdsIgnoresShowAndHideButStillReportsLoads) {
  AdsManager& m = Ready();
  m.ShowBanner();
  m.noAds = true;
  Deliver("interstitial", "loaded");
  rt.Frame();
  std::size_t before = Events().size();
  m.HideBanner();
  m.ShowBanner("x");
  m.ShowInterstitial("y");
  auto r = rt.ads().Record();
  EXPECT_TRUE(r.bannerVisible);  // shown before noAds was set: stays
  EXPECT_EQ(r.interstitialShows, 0);
  EXPECT_EQ(r.interstitialsCreated, 1);
  EXPECT_EQ(AdEvents(before).size(), 0u);
  EXPECT_EQ(m._interstitialPlacement, "app_start");
  Deliver("banner", "loaded");
  rt.Frame();
  EXPECT_EQ(AdEvents(before),
            std::vector<std::string>{
                "video_ads_available|ad_type=banner|placement=no_placement|result=succes|connection=True"});
}

TEST_F(AdsManagerTest, ASecondManagerInALaterSceneRemovesItself) {
  AdsManager& first = Ready();
  rt.world().NewScene("later");
  rt.world().CreateObject("AdsManager").AddComponent<AdsManager>();
  rt.Frame();
  EXPECT_EQ(AdsManager::instance.Get(), &first);
  EXPECT_EQ(rt.world().FindObjectsOfType<AdsManager>().size(), 1u);
  auto calls = rt.ads().Record().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "initialize"), 1);
}

// The SDK's thread raises flags while the main thread steps frames; the
// thread sanitizer checks the hand-over. A destroyed manager is never called.
TEST_F(AdsManagerTest, NotificationsFromTheSdkThreadWhileFramesRun) {
  AdsManager& m = Ready();
  std::atomic<bool> done{false};
  std::thread sdkSide([&] {
    std::string err;
    for (int i = 0; i < 300; ++i) {
      rt.ads().Deliver(i % 2 ? "banner" : "interstitial", i % 3 ? "loaded" : "closed", err);
    }
    done = true;
  });
  while (!done) rt.Frame();
  sdkSide.join();
  rt.Frame();
  EXPECT_GT(AdEvents().size(), 0u);
  for (int f = 0; f < 3; ++f) {
    std::size_t before = Events().size();
    rt.Frame();
    EXPECT_EQ(AdEvents(before).size(), 0u);  // nothing left pending
  }

  Deliver("interstitial", "loaded");
  rt.Frame();
  m.ShowInterstitial();
  rt.world().Destroy(m.gameObject());
  rt.Frame();
  std::size_t before = Events().size();
  Deliver("interstitial", "opened");  // the shown ad still speaks; nobody listens
  Deliver("interstitial", "closed");
  rt.Frame();
  EXPECT_EQ(Events(before).size(), 0u);
  EXPECT_EQ(rt.ads().Record().bannersDestroyed, 1);
}

// ---- first open: launches on the same data folder --------------------------

struct FirstOpenTest : ::testing::Test {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("burrow-first-open-" + std::to_string(::getpid()));
  void SetUp() override {
    game::RegisterGameComponents();
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  /// One launch: services, init, interstitial loaded, then 2 s of frames.
  /// Returns the interstitial shows and the placement of the last one.
  std::pair<int, std::string> Launch(bool wipeFirst = false) {
    eng::RuntimeOptions o = ServicesFixture::Options();
    o.memoryStore = false;
    o.dataDir = dir.string();
    eng::Runtime rt(o);
    std::string err;
    EXPECT_EQ(rt.Start(err), 0) << err;
    if (wipeFirst) rt.prefs().DeleteAll();
    rt.world().CreateObject("Analytics").AddComponent<game::Analytics>();
    auto& m = rt.world().CreateObject("AdsManager").AddComponent<AdsManager>();
    rt.Frame();
    EXPECT_TRUE(rt.ads().Deliver("init", "", err)) << err;
    rt.Frame();
    EXPECT_TRUE(rt.ads().Deliver("interstitial", "loaded", err)) << err;
    for (int i = 0; i < 120; ++i) rt.Frame();
    EXPECT_EQ(rt.prefs().GetInt("first_open", 0), 1);
    return {rt.ads().Record().interstitialShows, m._interstitialPlacement};
  }
};

TEST_F(FirstOpenTest, ShownOnTheSecondLaunchOnlyAndAgainAfterAWipe) {
  EXPECT_EQ(Launch().first, 0);
  EXPECT_EQ(Launch(), (std::pair<int, std::string>{1, "FirstOpen"}));
  EXPECT_EQ(Launch(true).first, 0);  // a new run wiped the store: a first launch again
  EXPECT_EQ(Launch().first, 1);
}

TEST_F(AdsManagerTest, ButtonsAndScriptsReachEachShowFormByName) {
  AdsManager& m = Ready();
  const eng::TypeInfo* type = eng::Registry::Instance().Find("AdsManager");
  ASSERT_NE(type, nullptr);
  struct Case {
    const char* method;
    eng::Value arg;
    std::string AdsManager::*placement;
    const char* want;
  };
  const Case cases[] = {
      {"ShowBanner", eng::Absent{}, &AdsManager::_bannerPlacement, "no_placement"},
      {"ShowBanner", std::string("GameOver_Home"), &AdsManager::_bannerPlacement, "GameOver_Home"},
      {"ShowInterstitial", eng::Absent{}, &AdsManager::_interstitialPlacement, "no_placement"},
      {"ShowInterstitial", std::string("FirstOpen"), &AdsManager::_interstitialPlacement, "FirstOpen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + eng::ToDisplay(c.arg));
    auto kind = std::holds_alternative<std::string>(c.arg) ? eng::ArgKind::Text : eng::ArgKind::None;
    const eng::MethodInfo* method = type->Method(c.method, kind);
    ASSERT_NE(method, nullptr);
    m.*c.placement = "app_start";
    method->invoke(type->fromComponent(&m), c.arg);
    EXPECT_EQ(m.*c.placement, c.want);
  }
}

}  // namespace
