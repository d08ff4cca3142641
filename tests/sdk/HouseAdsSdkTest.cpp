#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/sdk/HouseAdsSdk.h"

using namespace eng;

namespace {

// Records notifications with the thread they came on.
struct Listener {
  std::mutex mutex;
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  AdHandler On(std::string what) {
    return [this, what](void*, const AdEventArgs&) {
      std::lock_guard lock(mutex);
      got.push_back(what);
      threads.push_back(std::this_thread::get_id());
    };
  }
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
  std::vector<std::string> Got() {
    std::lock_guard lock(mutex);
    return got;
  }
};

TEST(HouseAdsSdkTest, AutoModeRunsOnGameTimeAndDeliversOnItsOwnThread) {
  HouseAdsOptions o;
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
  sdk.Tick(0.3);
  EXPECT_FALSE(ad->IsLoaded());
  sdk.Tick(0.4);
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();
  ad->Destroy();  // as the manager does right after a show: the show still reports
  sdk.Tick(0.41);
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
  o.fill = 0.0;
  HouseAdsSdk sdk(o);
  Listener l;
  auto banner = sdk.CreateBanner("unit", AdSize::SmartBanner, AdPosition::Bottom);
  l.Watch(*banner);
  banner->LoadAd({});
  auto gone = sdk.CreateInterstitial("unit2");
  l.Watch(*gone);
  gone->LoadAd({});
  gone->Destroy();
  sdk.Tick(1.0);
  EXPECT_EQ(l.Got(), std::vector<std::string>{"banner failed"});
  auto r = sdk.Record();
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
  sdk.Tick(100.0);
  EXPECT_TRUE(l.Got().empty());
  ASSERT_TRUE(sdk.Deliver("init", "", err)) << err;
  EXPECT_TRUE(initialised);
  ASSERT_TRUE(sdk.Deliver("banner", "loaded", err)) << err;
  EXPECT_EQ(l.Got(), std::vector<std::string>{"banner loaded"});
  EXPECT_FALSE(sdk.Deliver("banner", "exploded", err));
  EXPECT_NE(err.find("loaded|failed|opened|closed"), std::string::npos);
}

TEST(HouseAdsSdkTest, CloseButtonClosesOnceAndMarksTestAds) {
  HouseAdsSdk sdk(HouseAdsOptions{});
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
  sdk.CloseInterstitial();
  EXPECT_EQ(l.Got(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

}  // namespace
