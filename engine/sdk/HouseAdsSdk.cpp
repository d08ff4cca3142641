// Placeholder until the house-ads SDK lands: initialisation never completes.
#include "engine/sdk/HouseAdsSdk.h"

namespace eng {
struct HouseAdsSdk::Impl {};
HouseAdsSdk::HouseAdsSdk(HouseAdsOptions) : mImpl(std::make_unique<Impl>()) {}
HouseAdsSdk::~HouseAdsSdk() = default;
void HouseAdsSdk::Initialize(std::function<void(const AdInitStatus&)>) {}
std::shared_ptr<BannerAd> HouseAdsSdk::CreateBanner(const std::string&, AdSize, AdPosition) { return nullptr; }
std::shared_ptr<InterstitialAd> HouseAdsSdk::CreateInterstitial(const std::string&) { return nullptr; }
bool HouseAdsSdk::Deliver(const std::string&, const std::string&, std::string& error) {
  error = "the house-ads SDK is not built yet";
  return false;
}
AdsRecord HouseAdsSdk::Record() const { return {}; }
void HouseAdsSdk::Tick(double) {}
}  // namespace eng
