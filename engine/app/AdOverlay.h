#pragma once
// What the house-ads SDK puts on screen: a banner along the bottom edge while
// the SDK's banner is visible, and a full-screen interstitial with a close
// button while one is showing. Its UI lives on one object kept across scene
// loads, on a canvas above every other, so the interstitial takes every touch.
// Each frame it mirrors the SDK's record (also headless, where nothing is drawn
// but `dump scene` and scripts still see what is shown). While the interstitial
// is on screen it holds the world's game clock.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace eng {

class AssetLibrary;
class HouseAdsSdk;
class Image;

class AdOverlay : public EngineSystem {
 public:
  /// Canvas order of the overlay: above any canvas a scene brings.
  static constexpr int kSortingOrder = 10000;
  /// Object paths of the overlay's UI.
  static constexpr const char* kRootPath = "AdOverlay";
  static constexpr const char* kBannerPath = "AdOverlay/Banner";
  static constexpr const char* kInterstitialPath = "AdOverlay/Interstitial";
  static constexpr const char* kClosePath = "AdOverlay/Interstitial/Close";
  /// The banner's band along the bottom, in canvas units, where the screen's
  /// shorter side is 720 of them: this high, this far above the bottom edge.
  static constexpr float kBannerHeight = 100.f;  // a phone banner's 50 dp
  static constexpr float kBannerMargin = 48.f;   // clear of rounded corners and the home bar

  /// Builds nothing yet; the UI is made at the first Sync. The owner adds the
  /// overlay to the world's systems after the UI system and removes it before
  /// destroying the overlay while the world runs on.
  AdOverlay(World& world, HouseAdsSdk& ads, AssetLibrary& assets);
  /// Destroys the overlay's objects if the world still holds them.
  ~AdOverlay() override;
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  /// Shows and hides the banner, the interstitial and their test tags as the
  /// SDK's record says; (re)builds the UI when it does not exist.
  void Sync();

  /// Before the frame's input is hit-tested: a show or close delivered since the last frame counts.
  void PollInput() override { Sync(); }
  /// Before the UI is drawn: a show asked for during this frame is drawn in it.
  void LateFrame() override { Sync(); }

 private:
  void Build();
  void LoadPictures();
  void CloseInterstitial();

  World& mWorld;
  HouseAdsSdk& mAds;
  AssetLibrary& mAssets;
  bool mPicturesTried = false;
  Ref<GameObject> mRoot;
  Ref<GameObject> mBanner;
  Ref<GameObject> mBannerTag;
  Ref<GameObject> mInterstitial;
  Ref<GameObject> mInterstitialTag;
  Ref<Image> mBannerPicture;
  Ref<Image> mInterstitialPicture;
};

}  // namespace eng
