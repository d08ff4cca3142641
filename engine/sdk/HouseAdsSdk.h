#pragma once
// The local house-ads SDK: behaves like a remote one (asynchronous, can fail,
// calls back from its own worker thread, caps how often interstitials fill)
// and keeps a record of every call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/AdFrequencyCap.h"
#include "engine/sdk/AdsSdk.h"

namespace eng {

struct HouseAdsOptions {
  std::string mode = "auto";  // auto | manual | off
  double fill = 1.0;          // probability that a load succeeds
  double latency = 0.3;       // seconds before a load completes
  bool headless = true;       // a shown interstitial closes itself after 2 s
  std::uint64_t seed = 1;
  double initDelay = 0.1;     // auto: seconds until initialisation completes
  AdFrequencyCapOptions cap;  // auto: how often an interstitial load may fill
  double clockAtZero = -1.0;  // seconds since the epoch at game time 0; below 0: now
};

/// What the SDK has been asked to do, for tests and scripts.
struct AdsRecord {
  int bannersCreated = 0, bannersDestroyed = 0, bannerLoads = 0, bannerShows = 0, bannerHides = 0;
  int interstitialsCreated = 0, interstitialsDestroyed = 0, interstitialLoads = 0, interstitialShows = 0;
  bool bannerExists = false, bannerVisible = false;
  bool interstitialExists = false, interstitialLoaded = false;
  bool interstitialShowing = false;  // a shown interstitial covers the screen
  bool bannerTest = false;           // the current banner's ad unit is a test unit
  bool interstitialTest = false;     // the interstitial on screen is a test ad
  std::vector<std::string> calls;    // "banner.create ca-app-pub-...", "interstitial.show", ...
};

/// Timers run in game time (Tick), so headless runs repeat exactly; every
/// notification is still delivered on the SDK's worker thread. A destroyed
/// ad's pending load delivers nothing; an interstitial already on screen
/// still sends opening and closed after Destroy, as a real one would.
class HouseAdsSdk : public AdsSdk {
 public:
  explicit HouseAdsSdk(HouseAdsOptions options);
  ~HouseAdsSdk() override;

  void Initialize(std::function<void(const AdInitStatus&)> onComplete) override;
  std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;

  /// Manual mode: deliver a notification from the SDK's thread and wait until delivered.
  /// `ad` is "init" (what empty), or "banner"/"interstitial" with `what`
  /// "loaded|failed|opened|closed". Loads go to the newest ad of that kind;
  /// opened/closed of an interstitial to the one on screen, if any.
  bool Deliver(const std::string& ad, const std::string& what, std::string& error);
  /// Closes the interstitial on screen (its close button): sends closed from the
  /// SDK's thread and returns once it has been delivered. Nothing on screen: no-op.
  void CloseInterstitial();
  /// Turns the interstitial frequency cap on or off from the next load on.
  void SetFrequencyCap(bool on);
  /// Everything the SDK was asked, its call log included.
  AdsRecord Record() const;
  /// The counters and what is on screen, without the call log (cheap each frame).
  AdsRecord Status() const;
  /// Advances the SDK's own timers (auto mode, game time), called each frame;
  /// returns once the notifications that fell due have been delivered.
  void Tick(double gameTime);

  struct Impl;

 private:
  std::shared_ptr<Impl> mImpl;  // ads keep a weak hold on it
};

}  // namespace eng
