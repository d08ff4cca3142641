#pragma once
// The advertising SDK as the ad manager uses it. Notifications arrive on the
// SDK's own thread; a destroyed ad delivers nothing further.

#include <functional>
#include <memory>
#include <string>

namespace eng {

struct AdInitStatus {
  bool ready = true;
};
struct AdRequest {};  // the manager sets nothing on it
struct AdEventArgs {
  std::string message;
};

enum class AdEvent { Loaded, FailedToLoad, Opening, Closed };
enum class AdSize { SmartBanner };  // full width, the SDK picks the height
enum class AdPosition { Bottom };

using AdHandler = std::function<void(void* sender, const AdEventArgs& args)>;

class BannerAd {
 public:
  virtual ~BannerAd() = default;
  virtual void Subscribe(AdEvent event, AdHandler handler) = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void Subscribe(AdEvent event, AdHandler handler) = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  /// Returns at once; `onComplete` comes later from the SDK's thread (or never).
  virtual void Initialize(std::function<void(const AdInitStatus&)> onComplete) = 0;
  virtual std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
};

/// Facade: the runtime's advertising SDK.
class AdsService {
 public:
  static AdsSdk* Current() { return sCurrent; }
  static void SetCurrent(AdsSdk* sdk) { sCurrent = sdk; }

 private:
  static inline AdsSdk* sCurrent = nullptr;
};

}  // namespace eng
