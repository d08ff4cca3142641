#pragma once
// Owns the banner and the interstitial: initialises the SDK once per launch,
// creates and loads both ads when it is ready, shows and hides them on
// request, shows a first-open interstitial at every launch after the first,
// and turns the SDK's notifications into analytics reports each frame.

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Registry.h"
#include "engine/sdk/AdsSdk.h"

namespace game {

class AdsManager : public eng::Component {
 public:
  static inline eng::Ref<AdsManager> instance{};

  bool noAds = false;

  void ShowBanner(const std::string& placement);
  void ShowBanner();
  void HideBanner();
  void ShowSmartInterstitial(const std::string& placement);
  void ShowInterstitial(const std::string& placement);
  void ShowInterstitial();
  void ShowAltInterstitial();
  void ShowRewarded();
  bool InterstitalIsReady() const;
  const std::string& RewardedKey() const { return _rewardedKey; }

  // SDK notification handlers: each raises one pending flag and stores one result.
  void HandleOnBannerLoaded(void* sender, const eng::AdEventArgs& args);
  void HandleOnBannerFailedToLoad(void* sender, const eng::AdEventArgs& args);
  void HandleBannerAdOpened(void* sender, const eng::AdEventArgs& args);
  void HandleBannerAdClosed(void* sender, const eng::AdEventArgs& args);
  void HandleOnAdLoaded(void* sender, const eng::AdEventArgs& args);
  void HandleOnAdFailedToLoad(void* sender, const eng::AdEventArgs& args);
  void HandleOnAdOpened(void* sender, const eng::AdEventArgs& args);
  void HandleOnAdClosed(void* sender, const eng::AdEventArgs& args);
  void HandleBannerAdLeavingApplication(void* sender, const eng::AdEventArgs& args);
  void HandleOnAdLeavingApplication(void* sender, const eng::AdEventArgs& args);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(eng::TypeBuilder<AdsManager>& t);

  // Scene-editor values.
  std::string _appKey;
  std::string _bannerKey;
  std::string _interstitialKey;
  std::string _rewardedKey;
  bool _testAds = false;

  // Run-time state (read by scripts and tests). The pending flags and result
  // texts are written by the SDK's thread and read by Update: see mMutex.
  std::shared_ptr<eng::BannerAd> _bannerView;
  std::shared_ptr<eng::InterstitialAd> _interstitial;
  std::string _interstitialPlacement = "app_start";
  std::string _bannerPlacement = "app_start";
  bool _bannerLoadPending = false;
  std::string _bannerLoadResult = "initialized";
  bool _bannerWatchPending = false;
  std::string _bannerWatchResult = "initialized";
  bool _interstitialLoadPending = false;
  std::string _interstitialLoadResult = "initialized";
  bool _interstitialWatchPending = false;
  std::string _interstitialWatchResult = "initialized";

 private:
  mutable std::mutex mMutex;
};

}  // namespace game
