#include "engine/app/AdOverlay.h"

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sdk/HouseAdsSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

// Canvas units: the shorter side of the screen is 720 of them, 360 dp on a phone.
constexpr float kBannerHeight = AdOverlay::kBannerHeight;
constexpr float kCloseSize = 96.f;                   // 48 dp, a fingertip
constexpr float kMargin = AdOverlay::kBannerMargin;  // clear of status bars, cutouts and rounded corners
constexpr float kTextSize = 24.f;                    // 12 dp
constexpr const char* kBannerPicture = "pictures/ad_banner";
constexpr const char* kInterstitialPicture = "pictures/ad_interstitial";
constexpr const char* kTestTag = "TEST AD";

const glm::vec4 kBackdrop{0.07f, 0.08f, 0.07f, 1.f};
const glm::vec4 kBannerBack{0.12f, 0.13f, 0.11f, 1.f};
const glm::vec4 kTagBack{0.96f, 0.8f, 0.2f, 1.f};
const glm::vec4 kTagText{0.1f, 0.1f, 0.1f, 1.f};
const glm::vec4 kInk{0.94f, 0.92f, 0.82f, 1.f};
const glm::vec4 kHidden{1.f, 1.f, 1.f, 0.f};  // a picture slot draws nothing until its picture is there

struct Layout {
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
};

GameObject& Element(World& world, GameObject& parent, const char* name, const Layout& l) {
  GameObject& o = world.CreateObject(name, &world.KeptScene());
  o.transform().SetParent(&parent.transform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = l.anchorMin;
  rt.anchorMax = l.anchorMax;
  rt.pivot = l.pivot;
  rt.anchoredPosition = l.position;
  rt.sizeDelta = l.size;
  return o;
}

Image& Fill(GameObject& o, const glm::vec4& color, bool takesHits) {
  auto& img = o.AddComponent<Image>();
  img.color = color;
  img.raycastTarget = takesHits;
  return img;
}

Text& Label(GameObject& o, const char* text, float size, const glm::vec4& color, TextAlign align) {
  auto& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.alignment = int(align);
  return t;
}

void Show(const Ref<GameObject>& o, bool shown) {
  if (auto* g = o.Get(); g && g->activeSelf() != shown) g->SetActive(shown);
}

}  // namespace

AdOverlay::AdOverlay(World& world, HouseAdsSdk& ads, AssetLibrary& assets)
    : mWorld(world), mAds(ads), mAssets(assets) {}

AdOverlay::~AdOverlay() {
  // The close button calls back into this overlay: it must not outlive it.
  if (auto* root = mRoot.Get()) mWorld.Destroy(*root);
}

void AdOverlay::Sync() {
  if (!mRoot) Build();
  if (!mPicturesTried && !mAssets.Root().empty()) LoadPictures();
  AdsRecord r = mAds.Status();
  Show(mBanner, r.bannerVisible);
  Show(mBannerTag, r.bannerTest);
  Show(mInterstitial, r.interstitialShowing);
  Show(mInterstitialTag, r.interstitialTest);
  // A full-screen ad pauses the game it covers, as on a phone; its close button
  // and the services keep running.
  mWorld.HoldClock(r.interstitialShowing);
}

void AdOverlay::Build() {
  GameObject& root = mWorld.CreateObject(kRootPath, &mWorld.KeptScene());
  root.AddComponent<RectTransform>();
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;
  canvas.matchMode = int(CanvasMatch::Shorter);  // the same sizes on a screen held either way
  mRoot.Reset(&root);

  // Banner: full width, just above the bottom margin; it takes no touches, so controls under it stay usable.
  GameObject& banner =
      Element(mWorld, root, "Banner", {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, kMargin}, {0.f, kBannerHeight}});
  Fill(banner, kBannerBack, false);
  GameObject& bannerPicture =
      Element(mWorld, banner, "Picture",
              {{0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {kMargin, 0.f}, {2.f * kBannerHeight, kBannerHeight}});
  mBannerPicture.Reset(&Fill(bannerPicture, kHidden, false));
  GameObject& bannerText = Element(mWorld, banner, "Text",
                                   {{0.f, 0.f},
                                    {1.f, 1.f},
                                    {0.f, 0.5f},
                                    {kMargin + 2.f * kBannerHeight + 16.f, 0.f},
                                    {-(kMargin + 2.f * kBannerHeight + 16.f) - (kMargin + 140.f + 16.f), 0.f}});
  Label(bannerText, "Four of you. One shelter. Sixty seconds to stock it.", kTextSize, kInk, TextAlign::Left);
  GameObject& bannerTag =
      Element(mWorld, banner, "TestTag", {{1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {-kMargin, 0.f}, {140.f, 40.f}});
  Fill(bannerTag, kTagBack, false);
  Label(bannerTag, kTestTag, kTextSize, kTagText, TextAlign::Center);

  // Interstitial: covers the whole canvas and takes every touch but its close button's.
  GameObject& inter =
      Element(mWorld, root, "Interstitial", {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}});
  Fill(inter, kBackdrop, true);
  GameObject& interPicture =
      Element(mWorld, inter, "Picture", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {440.f, 660.f}});
  mInterstitialPicture.Reset(&Fill(interPicture, kHidden, false));
  GameObject& interTag =
      Element(mWorld, inter, "TestTag", {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {kMargin, -kMargin}, {140.f, 40.f}});
  Fill(interTag, kTagBack, false);
  Label(interTag, kTestTag, kTextSize, kTagText, TextAlign::Center);
  GameObject& close = Element(mWorld, inter, "Close",
                              {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-kMargin, -kMargin}, {kCloseSize, kCloseSize}});
  Fill(close, {0.85f, 0.85f, 0.85f, 0.9f}, true);
  Label(close, "X", 48.f, kTagText, TextAlign::Center);
  auto& button = close.AddComponent<Button>();
  button.onClick.AddListener([this] { CloseInterstitial(); }, &button);

  mBanner.Reset(&banner);
  mBannerTag.Reset(&bannerTag);
  mInterstitial.Reset(&inter);
  mInterstitialTag.Reset(&interTag);
  // Everything hidden until the record says otherwise; Sync shows what is due.
  for (GameObject* o : {&banner, &bannerTag, &inter, &interTag}) o->SetActive(false);
  mPicturesTried = false;
}

void AdOverlay::LoadPictures() {
  mPicturesTried = true;
  for (auto [slot, name] :
       {std::pair{&mBannerPicture, kBannerPicture}, {&mInterstitialPicture, kInterstitialPicture}}) {
    Image* img = slot->Get();
    if (!img) continue;
    std::string error;
    if (Picture* picture = mAssets.Get<Picture>(name, error)) {
      img->image.Reset(picture);
      img->color = glm::vec4(1.f);
    } else {
      Log::Warning("ads: the house-ad picture " + std::string(name) + " is missing (" + error + "); drawn plain");
    }
  }
}

void AdOverlay::CloseInterstitial() {
  mAds.CloseInterstitial();
  Sync();  // gone at once, not a frame later
}

}  // namespace eng
