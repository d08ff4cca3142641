#pragma once
// Owns the banner and the interstitial: initialises the SDK once per launch,
// creates and loads both ads when it is ready, shows and hides them on
// request, shows a first-open interstitial at every launch after the first,
// and turns the SDK's notifications into analytics reports each frame.
//
// Threads: the SDK calls back from its own thread. The handlers only store a
// result and raise a flag under mMutex; Update (main thread) takes them. The
// SDK's "initialised" callback is handed over the same way: Update runs
// OnAdsInitialized (CreateBanner, then RequestInterstitial) at the first frame
// after it arrived. Every callback passes through mGate, which OnDestroy
// closes, so a destroyed manager is never called back.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/scene/Reflect.h"
#include "engine/sdk/AdsSdk.h"
#include "engine/sdk/CallbackGate.h"

namespace game {

class AdsManager : public eng::Component {
 public:
  static inline eng::Ref<AdsManager> instance{};

  bool noAds = false;

  /// Shows the banner and reports "watched" at once; nothing without a banner or with noAds.
  void ShowBanner(const std::string& placement);
  void ShowBanner();
  void HideBanner();
  /// The one interstitial show path: shows it when loaded, then always replaces it by a fresh load.
  void ShowSmartInterstitial(const std::string& placement);
  void ShowInterstitial(const std::string& placement);
  void ShowInterstitial();
  void ShowAltInterstitial();
  void ShowRewarded();
  /// True when an interstitial exists and has loaded.
  bool InterstitalIsReady() const;
  const std::string& RewardedKey() const { return _rewardedKey; }

  /// Puts the vendor's three test ad-unit identifiers in place when `_testAds` is set.
  void ApplyTestKeys();
  /// Reads "first_open": non-zero starts the first-open sequence, 0 writes 1 and shows nothing.
  void CheckFirstOpen();
  /// Main thread, once the SDK has initialised: CreateBanner, then RequestInterstitial.
  void OnAdsInitialized(const eng::AdInitStatus& status);
  /// Destroys any banner, creates one for `_bannerKey`, subscribes, loads it and hides it.
  void CreateBanner();
  /// Destroys any interstitial, creates one for `_interstitialKey`, subscribes and loads it.
  void RequestInterstitial();
  /// Shows the first interstitial that is found loaded, checking once a second.
  eng::Sequence WaitForFirstOpenInterstitial();

  // SDK notification handlers: each raises one pending flag and stores one result. Any thread.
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

  /// Reports the banner's, then the interstitial's pending notifications (main thread).
  void ReportBannerEvents();
  void ReportInterstitialEvents();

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
  void Raise(bool& flag, std::string& result, const char* text);
  /// Wraps a member handler so that it runs only while the gate is open.
  eng::AdHandler Gated(void (AdsManager::*handler)(void*, const eng::AdEventArgs&));

  mutable std::mutex mMutex;  // guards the pending flags and result texts
  std::shared_ptr<eng::CallbackGate> mGate = std::make_shared<eng::CallbackGate>();
  std::atomic<bool> mInitialized{false};  // raised by the SDK thread, taken by Update
};

}  // namespace game
