/*
 * Steps the house-ads SDK through game time with Tick and checks which notifications arrive, in
 * what order and on which thread. Listener subscribes to an ad's events and keeps them under a
 * mutex, since the SDK delivers them from a thread of its own. The frequency-cap tests further
 * down use CapFolder for a state file and a fixed device clock, and CapRun to ask for loads at
 * exact seconds. Game time must only rise within one SDK object, so the order of the calls in each
 * test matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/sdk/HouseAdsSdk.h"

using namespace eng;

namespace {

// Records notifications with the thread they came on.
struct Listener {
  // Guards both vectors below, because handlers append on the delivering thread while the test
  // reads on its own.
  std::mutex mutex;
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  // The handler keeps a pointer to this Listener and its own copy of the text, so the Listener has
  // to be alive whenever an ad reports.
  AdHandler On(std::string what) {
    return [this, what](void*, const AdEventArgs&) {
      std::lock_guard lock(mutex);
      got.push_back(what);
      threads.push_back(std::this_thread::get_id());
    };
  }
  // The "banner " prefix keeps the two kinds of ad apart when one Listener watches both.
  void Watch(BannerAd& b) {
    b.Subscribe(AdEvent::Loaded, On("banner loaded"));
    b.Subscribe(AdEvent::FailedToLoad, On("banner failed"));
  }
  void Watch(InterstitialAd& i) {
    i.Subscribe(AdEvent::Loaded, On("loaded"));
    i.Subscribe(AdEvent::FailedToLoad, On("failed"));
    i.Subscribe(AdEvent::Opening, On("opening"));
    i.Subscribe(AdEvent::Closed, On("closed"));
  }
  // Returns a copy, so the caller compares it without holding the lock.
  std::vector<std::string> Got() {
    std::lock_guard lock(mutex);
    return got;
  }
};

// What the tests of the SDK's own timing start from: every load may fill.
HouseAdsOptions Uncapped() {
  HouseAdsOptions o;
  // With the cap on, a new device gets no interstitial before 300 s, and these tests load within
  // the first second.
  o.cap.on = false;
  return o;
}

TEST(HouseAdsSdkTest, AutoModeRunsOnGameTimeAndDeliversOnItsOwnThread) {
  HouseAdsOptions o = Uncapped();
  o.latency = 0.3;
  HouseAdsSdk sdk(o);
  Listener l;
  bool initialised = false;
  sdk.Initialize([&](const AdInitStatus&) { initialised = true; });
  sdk.Tick(0.05);
  EXPECT_FALSE(initialised);
  sdk.Tick(0.1);
  EXPECT_TRUE(initialised);  // Tick returns once due notifications are delivered

  auto ad = sdk.CreateInterstitial("ca-app-pub-3940256099942544/1033173712");
  l.Watch(*ad);
  ad->LoadAd({});
  // The load was asked for at 0.1 with a latency of 0.3, so it falls due at 0.4 and this Tick is
  // still too early.
  sdk.Tick(0.3);
  EXPECT_FALSE(ad->IsLoaded());
  sdk.Tick(0.4);
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();
  ad->Destroy();  // as the manager does right after a show: the show still reports
  sdk.Tick(0.41);
  // The show began at 0.4 and closes itself about two seconds later: still open at 2.0, closed by
  // 2.41.
  sdk.Tick(2.0);
  EXPECT_EQ(l.Got(), (std::vector<std::string>{"loaded", "opening"}));
  sdk.Tick(2.41);
  EXPECT_EQ(l.Got(), (std::vector<std::string>{"loaded", "opening", "closed"}));
  for (auto id : l.threads) EXPECT_NE(id, std::this_thread::get_id());
  EXPECT_NE(sdk.Record().calls.front().find("initialize"), std::string::npos);
  EXPECT_EQ(sdk.Record().calls[1], "interstitial.create ca-app-pub-3940256099942544/1033173712 (test)");
}

TEST(HouseAdsSdkTest, NoFillFailsAndADestroyedAdsLoadSaysNothing) {
  HouseAdsOptions o;
  // A fill rate of zero makes the failure certain instead of a matter of chance.
  o.fill = 0.0;
  HouseAdsSdk sdk(o);
  Listener l;
  auto banner = sdk.CreateBanner("unit", AdSize::SmartBanner, AdPosition::Bottom);
  l.Watch(*banner);
  banner->LoadAd({});
  auto gone = sdk.CreateInterstitial("unit2");
  l.Watch(*gone);
  gone->LoadAd({});
  // No Tick has run since the load was asked for, so its result is still pending here. Destroying
  // the ad must drop that result, or "failed" would appear beside "banner failed".
  gone->Destroy();
  sdk.Tick(1.0);
  EXPECT_EQ(l.Got(), std::vector<std::string>{"banner failed"});
  auto r = sdk.Record();
  // A failed load does not remove the banner; only the destroyed interstitial is gone from the
  // record.
  EXPECT_TRUE(r.bannerExists);
  EXPECT_FALSE(r.interstitialExists);
  EXPECT_EQ(r.bannerLoads, 1);
  EXPECT_EQ(r.interstitialsDestroyed, 1);
}

TEST(HouseAdsSdkTest, OffNeverInitialisesAndManualOnlyDeliversWhenAsked) {
  HouseAdsOptions off;
  off.mode = "off";
  HouseAdsSdk sdkOff(off);
  bool initialised = false;
  sdkOff.Initialize([&](const AdInitStatus&) { initialised = true; });
  // However far game time runs, "off" leaves the callback uncalled, and the flag is still false
  // when the manual half below reuses it.
  sdkOff.Tick(100.0);
  EXPECT_FALSE(initialised);
  std::string err;
  EXPECT_FALSE(sdkOff.Deliver("init", "", err));

  HouseAdsOptions manual;
  manual.mode = "manual";
  HouseAdsSdk sdk(manual);
  Listener l;
  EXPECT_FALSE(sdk.Deliver("banner", "loaded", err));  // no banner yet
  EXPECT_NE(err.find("no banner"), std::string::npos);
  sdk.Initialize([&](const AdInitStatus&) { initialised = true; });
  auto banner = sdk.CreateBanner("unit", AdSize::SmartBanner, AdPosition::Bottom);
  l.Watch(*banner);
  banner->LoadAd({});
  // The banner's load and the initialisation are both waiting, yet game time alone delivers
  // neither in manual mode.
  sdk.Tick(100.0);
  EXPECT_TRUE(l.Got().empty());
  ASSERT_TRUE(sdk.Deliver("init", "", err)) << err;
  EXPECT_TRUE(initialised);
  ASSERT_TRUE(sdk.Deliver("banner", "loaded", err)) << err;
  EXPECT_EQ(l.Got(), std::vector<std::string>{"banner loaded"});
  // An event name that is not known is turned down, and the error lists the names that are
  // accepted.
  EXPECT_FALSE(sdk.Deliver("banner", "exploded", err));
  EXPECT_NE(err.find("loaded|failed|opened|closed"), std::string::npos);
}

TEST(HouseAdsSdkTest, CloseButtonClosesOnceAndMarksTestAds) {
  HouseAdsSdk sdk(Uncapped());
  Listener l;
  auto banner = sdk.CreateBanner("ca-app-pub-3940256099942544/6300978111", AdSize::SmartBanner, AdPosition::Bottom);
  auto ad = sdk.CreateInterstitial("house-unit");
  l.Watch(*ad);
  ad->LoadAd({});
  sdk.Tick(0.3);
  ad->Show();
  sdk.Tick(0.31);
  auto r = sdk.Record();
  EXPECT_TRUE(r.bannerTest);
  EXPECT_TRUE(r.interstitialShowing);
  EXPECT_FALSE(r.interstitialTest);
  sdk.CloseInterstitial();  // returns once closed has been delivered
  EXPECT_FALSE(sdk.Record().interstitialShowing);
  EXPECT_EQ(l.Got(), (std::vector<std::string>{"loaded", "opening", "closed"}));
  sdk.Tick(5.0);  // the headless self-close that was due must not close it a second time
  // With nothing showing, this call must add no second "closed".
  sdk.CloseInterstitial();
  EXPECT_EQ(l.Got(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

// ---- the interstitial frequency cap -------------------------------------------

namespace fs = std::filesystem;

// Times in the state file are on this clock, so kEpoch - 100 means 100 s before the run began and
// 0 means a device known for very long.
constexpr double kEpoch = 1.0e9;  // the device's clock at game time 0

struct CapFolder {
  // The process id keeps test programs that run side by side out of each other's folder. The file
  // path is built from dir, so dir has to be declared first.
  fs::path dir = fs::path(::testing::TempDir()) / ("burrow-adcap-" + std::to_string(::getpid()));
  fs::path file = dir / "house-ads.json";
  CapFolder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~CapFolder() { fs::remove_all(dir); }
  HouseAdsOptions Options(bool capped = true) const {
    HouseAdsOptions o;
    o.cap.on = capped;
    o.cap.file = file.string();
    o.clockAtZero = kEpoch;
    return o;
  }
  // Tells whether the SDK moved an unreadable state file out of the way. The rfind at position 0
  // is a prefix test, so whatever follows "broken-" does not matter.
  bool Aside() const {
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("house-ads.json.broken-", 0) == 0) return true;
    return false;
  }
};

// The service started at game time 0; each load is asked for at a later time.
struct CapRun {
  Listener l;  // outlives the ads it hears
  HouseAdsSdk sdk;
  // Initialising before the first Tick puts a new device's first start at game time 0, which the
  // quiet minutes are counted from.
  explicit CapRun(HouseAdsOptions o) : sdk(std::move(o)) { sdk.Initialize([](const AdInitStatus&) {}); }
  /// Asks for an interstitial at game time `at`: whether it filled.
  bool FillsAt(double at, std::shared_ptr<InterstitialAd>* keep = nullptr) {
    // Ticking before the count is taken lets anything still due from earlier ads, such as a close,
    // arrive first; otherwise it would be mistaken for this load's answer.
    sdk.Tick(at);
    auto ad = sdk.CreateInterstitial("unit");
    l.Watch(*ad);
    std::size_t heard = l.Got().size();
    ad->LoadAd({});
    sdk.Tick(at + 0.3);
    EXPECT_EQ(l.Got().size(), heard + 1);  // loaded or failed, never neither
    // A caller that wants to show the ad later takes a reference here, as the local one ends on
    // return.
    if (keep) *keep = ad;
    return ad->IsLoaded();
  }
};

TEST(HouseAdsSdkTest, TheCapFillsAsARealNetworkDoes) {
  struct Case {
    const char* name;
    std::string file;  // what the service's file holds before it starts; empty: no file
    bool capped;
    double loadAt;
    bool fills;
    bool movedAside;
  };
  // The last show lies 100 s before game time 0, so a load at 79 comes 179 s after it and is
  // refused, while one at 80 comes exactly 180 s after it and fills.
  const std::string shown100 =
      "{\"firstInitialized\": 0, \"lastInterstitialShown\": " + std::to_string(kEpoch - 100) + "}";
  const Case cases[] = {
      {"new device, first minute", "", true, 10, false, false},
      {"new device, a moment before the quiet minutes end", "", true, 299.5, false, false},
      {"new device, quiet minutes over", "", true, 300, true, false},
      {"known device, nothing shown yet", "{\"firstInitialized\": 0}", true, 0.5, true, false},
      {"shown 179 s before the load", shown100, true, 79, false, false},
      {"shown 180 s before the load", shown100, true, 80, true, false},
      {"cap off, new device", "", false, 0.5, true, false},
      {"a broken file counts as a new device", "{\"firstInit", true, 10, false, true},
      {"a broken last show counts as a new device", "{\"firstInitialized\": 0, \"lastInterstitialShown\": \"x\"}", true,
       10, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapFolder folder;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // service starts and reads it.
    if (!c.file.empty()) std::ofstream(folder.file) << c.file;
    CapRun run(folder.Options(c.capped));
    EXPECT_EQ(run.FillsAt(c.loadAt), c.fills);
    EXPECT_EQ(folder.Aside(), c.movedAside);
  }
}

TEST(HouseAdsSdkTest, AShowStartsTheSpacingAndARestartKeepsIt) {
  CapFolder folder;
  {
    CapRun run(folder.Options());
    std::shared_ptr<InterstitialAd> first, second;
    // Both ads are loaded before either is shown, because the cap is applied to loads and the
    // first show would stop the second load.
    ASSERT_TRUE(run.FillsAt(400, &first));
    ASSERT_TRUE(run.FillsAt(401, &second));
    run.sdk.Tick(402);
    first->Show();
    run.sdk.Tick(405);
    second->Show();  // filled before the show closed the cap: shown, never refused
    EXPECT_EQ(run.sdk.Record().interstitialShows, 2);
    // The spacing runs from the latest show at 405. Counted from the one at 402 this load would be
    // 182 s later and would fill.
    EXPECT_FALSE(run.FillsAt(405 + 179));
    EXPECT_TRUE(run.FillsAt(405 + 180));
  }
  HouseAdsOptions again = folder.Options();
  again.clockAtZero = kEpoch + 405 + 60;  // started again a minute after the last show
  CapRun restarted(again);
  EXPECT_FALSE(restarted.FillsAt(1));
  // 60 s before the restart and 120 s after it make 180. The fill also proves that the first start
  // was kept, since a new device would be refused until 300.
  EXPECT_TRUE(restarted.FillsAt(120));
}

TEST(HouseAdsSdkTest, ManualAdsAreNeverCapped) {
  CapFolder folder;
  HouseAdsOptions o = folder.Options();
  o.mode = "manual";
  HouseAdsSdk sdk(o);
  sdk.Initialize([](const AdInitStatus&) {});
  std::string err;
  ASSERT_TRUE(sdk.Deliver("init", "", err)) << err;
  auto ad = sdk.CreateInterstitial("unit");
  ad->LoadAd({});
  // The device is new and game time is still 0, where the cap would refuse a load in automatic
  // mode.
  ASSERT_TRUE(sdk.Deliver("interstitial", "loaded", err)) << err;
  ad->Show();
  EXPECT_EQ(sdk.Record().interstitialShows, 1);
  EXPECT_FALSE(fs::exists(folder.file));  // a scripted run leaves the device's cap alone
}

}  // namespace
