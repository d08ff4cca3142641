#pragma once
// The local house-ads SDK: behaves like a remote one (asynchronous, can fail,
// calls back from its own worker thread) and keeps a record of every call.

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/AdsSdk.h"

namespace eng {

struct HouseAdsOptions {
  std::string mode = "auto";  // auto | manual | off
  double fill = 1.0;          // probability that a load succeeds
  double latency = 0.3;       // seconds before a load completes
  bool headless = true;       // a shown interstitial closes itself after 2 s
  std::uint64_t seed = 1;
};

/// What the SDK has been asked to do, for tests and scripts.
struct AdsRecord {
  int bannersCreated = 0, bannersDestroyed = 0, bannerLoads = 0, bannerShows = 0, bannerHides = 0;
  int interstitialsCreated = 0, interstitialsDestroyed = 0, interstitialLoads = 0, interstitialShows = 0;
  bool bannerExists = false, bannerVisible = false;
  bool interstitialExists = false, interstitialLoaded = false;
  std::vector<std::string> calls;  // "banner.create ca-app-pub-...", "interstitial.show", ...
};

class HouseAdsSdk : public AdsSdk {
 public:
  explicit HouseAdsSdk(HouseAdsOptions options);
  ~HouseAdsSdk() override;

  void Initialize(std::function<void(const AdInitStatus&)> onComplete) override;
  std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;

  /// Manual mode: deliver a notification from the SDK's thread and wait until delivered.
  /// `what` is "init", or "banner"/"interstitial" with "loaded|failed|opened|closed".
  bool Deliver(const std::string& ad, const std::string& what, std::string& error);
  AdsRecord Record() const;
  /// Advances the SDK's own timers (auto mode, game time), called each frame.
  void Tick(double gameTime);

  struct Impl;

 private:
  std::unique_ptr<Impl> mImpl;
};

}  // namespace eng
