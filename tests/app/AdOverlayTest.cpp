/*
 * Runs a real Runtime with test options and checks what AdOverlay puts on screen for the ads SDK's
 * banners and interstitials. The fixture adds the overlay to the world as a system, so a test
 * changes the ad state, plays a frame and then looks up the overlay's objects by path.
 * Interstitial events are delivered by hand, and game buttons with click counters show which
 * presses get past the overlay.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/AdOverlay.h"
#include "engine/app/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/HouseAdsSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

namespace {

constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";

struct AdOverlayTest : ::testing::Test {
  static RuntimeOptions Options() {
    RuntimeOptions o = eng::RuntimeOptions::ForTests();
    o.ads = "manual";
    return o;
  }
  // Declared before the overlay because the overlay is built from this runtime's world, ads and
  // assets. Members are destroyed in reverse order, so the overlay also goes first.
  Runtime rt{Options()};
  AdOverlay overlay{rt.world(), rt.ads(), rt.assets()};
  std::vector<std::string> heard;  // interstitial notifications, as the ad manager would get them

  void SetUp() override {
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    rt.world().NewScene("game");
    rt.world().AddSystem(&overlay);
  }
  // The world was given the address of a fixture member, so it has to let go of it before that
  // member is destroyed.
  void TearDown() override { rt.world().RemoveSystem(&overlay); }

  bool Shown(const char* path) {
    GameObject* o = rt.world().FindObject(path);
    // A missing object counts as not shown, and so does one whose own flag is on under an inactive
    // parent.
    return o && o->activeInHierarchy();
  }
  /// An interstitial loaded and put on screen, its opening and closed heard.
  std::shared_ptr<InterstitialAd> ShowInterstitial(const std::string& unit = "house-interstitial") {
    auto ad = rt.ads().CreateInterstitial(unit);
    // Both handlers are attached before loading, so no event of this ad can come before them. They
    // capture the fixture, whose list keeps the order of arrival.
    ad->Subscribe(AdEvent::Opening, [this](void*, const AdEventArgs&) { heard.push_back("opening"); });
    ad->Subscribe(AdEvent::Closed, [this](void*, const AdEventArgs&) { heard.push_back("closed"); });
    ad->LoadAd({});
    std::string err;
    // Show comes after the delivered "loaded", and "opened" after Show. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(rt.ads().Deliver("interstitial", "loaded", err)) << err;
    ad->Show();
    EXPECT_TRUE(rt.ads().Deliver("interstitial", "opened", err)) << err;
    return ad;
  }
  /// A game button on its own canvas, covering `rect` of the screen; counts its clicks.
  Button& GameButton(int* clicks, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, int sortingOrder = 0) {
    GameObject& canvas = rt.world().CreateObject(std::string(name) + "Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>().sortingOrder = sortingOrder;
    GameObject& o = rt.world().CreateObject(name);
    o.transform().SetParent(&canvas.transform());
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    // With no extra size the button fills exactly the span between its anchors: 0.4 to 0.6 on a
    // 1280 by 720 screen is 256 by 144 pixels.
    rect.sizeDelta = glm::vec2(0.f);
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    // Only the pointer is captured, so the caller's counter must outlive any press on the button.
    b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  void Press(const glm::vec2& pixel) {
    rt.ui().PointerDown(7, pixel);
    rt.ui().PointerUp(7, pixel);
  }
};

TEST_F(AdOverlayTest, BannerIsShownExactlyWhileTheSdksBannerIsVisibleAndAcrossSceneLoads) {
  rt.Frame();
  EXPECT_FALSE(Shown(AdOverlay::kBannerPath));  // no banner yet
  auto banner = rt.ads().CreateBanner("house-banner", AdSize::SmartBanner, AdPosition::Bottom);
  rt.Frame();
  EXPECT_TRUE(Shown(AdOverlay::kBannerPath));  // a new banner shows until hidden
  banner->Hide();
  rt.Frame();
  EXPECT_FALSE(Shown(AdOverlay::kBannerPath));
  banner->Show();
  // The scene is replaced between Show and the next frame, so the banner must appear in a scene
  // that did not exist when it was created.
  rt.world().NewScene("next");  // the overlay is kept across loads
  rt.Frame();
  EXPECT_TRUE(Shown(AdOverlay::kBannerPath));
  banner->Destroy();
  rt.Frame();
  EXPECT_FALSE(Shown(AdOverlay::kBannerPath));
}

TEST_F(AdOverlayTest, BannerSitsFullWidthJustAboveTheBottomMargin) {
  // 50 dp high, 24 dp up from the bottom edge, on a phone held either way (360 dp across its short side).
  struct Case {
    int w, h;
  };
  for (const Case& c : {Case{1280, 720}, Case{720, 1600}, Case{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    rt.ui().SetScreenSize(c.w, c.h);
    rt.ads().CreateBanner("house-banner", AdSize::SmartBanner, AdPosition::Bottom);
    rt.Frame();
    // At 1280 by 720 one dp is 720 / 360 = 2 pixels, so the banner is 100 pixels high and its
    // lower edge is at 720 - 48 = 672. At 2400 by 1080 one dp is 3 pixels, which gives 150 and
    // 1080 - 72 = 1008.
    float dp = float(std::min(c.w, c.h)) / 360.f;
    Rect r = rt.ui().PixelRect(*rt.world().FindObject(AdOverlay::kBannerPath));
    EXPECT_FLOAT_EQ(r.x, 0.f);
    EXPECT_FLOAT_EQ(r.w, float(c.w));
    EXPECT_FLOAT_EQ(r.y + r.h, float(c.h) - 24.f * dp);
    EXPECT_FLOAT_EQ(r.h, 50.f * dp);
  }
}

TEST_F(AdOverlayTest, TestAdTagOnlyOnTestUnits) {
  struct Case {
    const char* bannerUnit;
    const char* interstitialUnit;
    bool tagged;
  };
  for (const Case& c :
       {Case{kTestBanner, kTestInterstitial, true}, Case{"house-banner", "house-interstitial", false}}) {
    SCOPED_TRACE(c.bannerUnit);
    rt.ads().CreateBanner(c.bannerUnit, AdSize::SmartBanner, AdPosition::Bottom);
    auto ad = ShowInterstitial(c.interstitialUnit);
    rt.Frame();
    EXPECT_EQ(Shown("AdOverlay/Banner/TestTag"), c.tagged);
    EXPECT_EQ(Shown("AdOverlay/Interstitial/TestTag"), c.tagged);
    // Takes this case's interstitial off the screen before the next case shows its own.
    rt.ads().CloseInterstitial();
  }
}

TEST_F(AdOverlayTest, CloseButtonClosesTheInterstitialAndTheSdkSendsClosed) {
  rt.Frame();
  std::string err;
  EXPECT_FALSE(rt.ui().ClickAt(AdOverlay::kClosePath, err));  // nothing on screen: no close button
  auto ad = ShowInterstitial();
  ad->Destroy();  // as the manager does right after a show: the ad on screen still reports
  rt.Frame();
  ASSERT_TRUE(Shown(AdOverlay::kInterstitialPath));
  ASSERT_TRUE(rt.ui().ClickAt(AdOverlay::kClosePath, err)) << err;
  // The click has to reach the SDK and not merely hide the overlay: the SDK's own record must say
  // that nothing is showing, and the ad's subscriber must have heard "closed".
  EXPECT_FALSE(rt.ads().Record().interstitialShowing);
  EXPECT_EQ(heard, (std::vector<std::string>{"opening", "closed"}));
  EXPECT_FALSE(Shown(AdOverlay::kInterstitialPath));  // at once, before the next frame
  rt.Frame();
  EXPECT_FALSE(Shown(AdOverlay::kInterstitialPath));
}

TEST_F(AdOverlayTest, CloseButtonIsTopRightAndFingerSized) {
  rt.ui().SetScreenSize(1280, 720);
  auto ad = ShowInterstitial();
  rt.Frame();
  Rect r = rt.ui().PixelRect(*rt.world().FindObject(AdOverlay::kClosePath));
  // At this screen size one dp is 2 pixels, so 80 pixels is 40 dp.
  EXPECT_GE(r.w, 80.f);
  EXPECT_GE(r.h, 80.f);
  EXPECT_GT(r.x, 1280.f / 2);
  // Pixel y grows downwards, so a value below half the height is the upper half.
  EXPECT_LT(r.y, 720.f / 2);
  EXPECT_LE(r.x + r.w, 1280.f);
}

TEST_F(AdOverlayTest, NothingUnderTheInterstitialCanBePressed) {
  int clicks = 0, onTop = 0;
  GameButton(&clicks, "Play", {0.f, 0.f}, {1.f, 1.f});
  // This button lies in the middle of Play, on a canvas with a higher sorting order, so the
  // overlay has to cover high-sorted game canvases as well.
  GameButton(&onTop, "Pause", {0.4f, 0.4f}, {0.6f, 0.6f}, 500);  // a game canvas drawn above others
  rt.Frame();
  const glm::vec2 centre(640.f, 360.f), corner(20.f, 20.f);
  auto ad = ShowInterstitial();
  rt.Frame();
  std::string err;
  EXPECT_FALSE(rt.ui().ClickAt("PlayCanvas/Play", err));
  // The refusal must name the object in the way, which shows that the click failed because of the
  // interstitial and not because the button was not found.
  EXPECT_NE(err.find("covered by AdOverlay/Interstitial"), std::string::npos) << err;
  EXPECT_FALSE(rt.ui().ClickAt("PauseCanvas/Pause", err));
  // Raw pointer presses are tried as well as ClickAt, once where both buttons lie and once where
  // only Play does.
  Press(centre);
  Press(corner);
  EXPECT_EQ(clicks + onTop, 0);
  ASSERT_TRUE(rt.ui().ClickAt(AdOverlay::kClosePath, err)) << err;
  Press(corner);
  Press(centre);
  // With the interstitial closed, the corner press reaches Play and the centre press reaches Pause
  // alone, so each counter ends at exactly 1.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(onTop, 1);
}

TEST_F(AdOverlayTest, BannerDoesNotSwallowGameButtonsUnderIt) {
  int clicks = 0;
  GameButton(&clicks, "Hud", {0.f, 0.f}, {1.f, 0.05f});
  rt.ads().CreateBanner("house-banner", AdSize::SmartBanner, AdPosition::Bottom);
  rt.Frame();
  ASSERT_TRUE(Shown(AdOverlay::kBannerPath));
  Press({640.f, 710.f});
  EXPECT_EQ(clicks, 1);
}

// Builds its own Runtime instead of using the fixture, because the content folder must be in the
// options before the Runtime is made.
TEST(AdOverlayPictures, HouseAdPicturesComeFromTheContentFolder) {
  RuntimeOptions o = AdOverlayTest::Options();
  o.contentDir = BURROW_SOURCE_DIR;
  Runtime rt(o);
  std::string err;
  ASSERT_EQ(rt.Start(err), 0) << err;
  AdOverlay overlay(rt.world(), rt.ads(), rt.assets());
  // Called directly, since this overlay was not added to the world as a system. No ad has been
  // created, so the picture objects must exist even with nothing to show.
  overlay.Sync();
  for (const char* path : {"AdOverlay/Banner/Picture", "AdOverlay/Interstitial/Picture"}) {
    GameObject* o = rt.world().FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_TRUE(o->GetComponent<Image>()->image) << path;
  }
}

}  // namespace
