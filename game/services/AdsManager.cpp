/*
 * Runs the life of two ads and reports what happens to them. Start puts the keys in place and asks
 * the SDK to initialise; a later Update sees that this is done and creates both ads, whose
 * handlers then leave results in pending slots. Update empties those slots into Analytics, adding
 * the placement stored by the latest show request. Show calls made before the ads exist do
 * nothing. OnDestroy shuts the callback gate before it lets the ads go.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Registry.h"
#include "game/services/Analytics.h"

namespace game {

namespace {
constexpr const char* kTestBannerKey = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitialKey = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedKey = "ca-app-pub-3940256099942544/5224354917";
}  // namespace

// ---- show and hide ---------------------------------------------------------

void AdsManager::ShowBanner(const std::string& placement) {
  // The early return also leaves the stored placement alone, so a request that could show nothing
  // does not relabel later reports.
  if (noAds || !_bannerView) return;
  _bannerPlacement = placement;
  _bannerView->Show();
  if (Analytics* a = Analytics::instance.Get()) a->VideoAdsWatch("banner", _bannerPlacement, "watched", true);
  eng::Log::Info("Show Banner");
}

void AdsManager::ShowBanner() { ShowBanner("no_placement"); }

void AdsManager::HideBanner() {
  if (noAds || !_bannerView) return;
  _bannerView->Hide();
  eng::Log::Info("hide banner");
}

void AdsManager::ShowSmartInterstitial(const std::string& placement) {
  if (noAds || !_interstitial) return;
  // Stored before the reload below, so the notifications of the next load are reported under this
  // placement too, until another show request changes it.
  _interstitialPlacement = placement;
  if (_interstitial->IsLoaded()) _interstitial->Show();
  // Every show request starts a fresh load, whether or not it showed anything.
  RequestInterstitial();
}

void AdsManager::ShowInterstitial(const std::string& placement) { ShowSmartInterstitial(placement); }
// The forms without an argument share one path and one placement text, so the reports cannot tell
// which of them was called.
void AdsManager::ShowInterstitial() { ShowSmartInterstitial("no_placement"); }
void AdsManager::ShowAltInterstitial() { ShowSmartInterstitial("no_placement"); }
void AdsManager::ShowRewarded() { ShowSmartInterstitial("no_placement"); }

bool AdsManager::InterstitalIsReady() const { return _interstitial && _interstitial->IsLoaded(); }

// ---- start-up --------------------------------------------------------------

void AdsManager::ApplyTestKeys() {
  // This overwrites the scene's keys in place, so it has to run before CreateBanner and
  // RequestInterstitial read them. Start does so by calling it ahead of the SDK's initialisation.
  if (!_testAds) return;
  _bannerKey = kTestBannerKey;
  _interstitialKey = kTestInterstitialKey;
  _rewardedKey = kTestRewardedKey;
}

void AdsManager::CheckFirstOpen() {
  // On the first launch the stored value is missing, reads as 0 and becomes 1; the next launch
  // reads 1 and starts waiting for an interstitial.
  if (eng::Prefs::GetInt("first_open", 0) != 0)
    StartSequence(WaitForFirstOpenInterstitial(), "WaitForFirstOpenInterstitial");
  else
    eng::Prefs::SetInt("first_open", 1);
}

eng::Sequence AdsManager::WaitForFirstOpenInterstitial() {
  // It tests first and waits afterwards, so an ad that is already loaded shows without delay.
  // There is no limit on the tries: while nothing loads, the sequence keeps checking.
  for (;;) {
    if (InterstitalIsReady()) {
      // With noAds set this call shows nothing, yet the sequence still ends here.
      ShowInterstitial("FirstOpen");
      co_return;
    }
    co_await eng::WaitForSeconds(1.0);
  }
}

void AdsManager::OnAdsInitialized(const eng::AdInitStatus&) {
  CreateBanner();
  RequestInterstitial();
}

eng::AdHandler AdsManager::Gated(void (AdsManager::*handler)(void*, const eng::AdEventArgs&)) {
  // The lambda holds its own share of the gate, so the gate outlives the manager if the SDK calls
  // late. The manager itself is only a raw pointer, which is why it is used solely inside
  // gate->Run.
  return [gate = mGate, this, handler](void* sender, const eng::AdEventArgs& args) {
    gate->Run([&] { (this->*handler)(sender, args); });
  };
}

void AdsManager::CreateBanner() {
  auto* sdk = eng::AdsService::Current();
  // Returning before the Destroy below means that an existing banner stays as it is when there is
  // no SDK.
  if (!sdk) return;
  if (_bannerView) _bannerView->Destroy();
  _bannerView = sdk->CreateBanner(_bannerKey, eng::AdSize::SmartBanner, eng::AdPosition::Bottom);
  // A failed creation leaves _bannerView null, which ShowBanner and HideBanner treat as nothing to
  // do.
  if (!_bannerView) return;
  // The handlers are attached before LoadAd, so a result that comes back quickly still finds them
  // in place.
  _bannerView->Subscribe(eng::AdEvent::Loaded, Gated(&AdsManager::HandleOnBannerLoaded));
  _bannerView->Subscribe(eng::AdEvent::FailedToLoad, Gated(&AdsManager::HandleOnBannerFailedToLoad));
  _bannerView->Subscribe(eng::AdEvent::Opening, Gated(&AdsManager::HandleBannerAdOpened));
  _bannerView->Subscribe(eng::AdEvent::Closed, Gated(&AdsManager::HandleBannerAdClosed));
  _bannerView->LoadAd(eng::AdRequest{});
  // The banner loads out of sight; the next ShowBanner brings it up.
  _bannerView->Hide();
}

void AdsManager::RequestInterstitial() {
  auto* sdk = eng::AdsService::Current();
  if (!sdk) return;
  if (_interstitial) _interstitial->Destroy();
  _interstitial = sdk->CreateInterstitial(_interstitialKey);
  // After a failed creation InterstitalIsReady answers false and show requests return early, so
  // they do not start another load.
  if (!_interstitial) return;
  _interstitial->Subscribe(eng::AdEvent::Loaded, Gated(&AdsManager::HandleOnAdLoaded));
  _interstitial->Subscribe(eng::AdEvent::FailedToLoad, Gated(&AdsManager::HandleOnAdFailedToLoad));
  _interstitial->Subscribe(eng::AdEvent::Opening, Gated(&AdsManager::HandleOnAdOpened));
  _interstitial->Subscribe(eng::AdEvent::Closed, Gated(&AdsManager::HandleOnAdClosed));
  _interstitial->LoadAd(eng::AdRequest{});
}

// ---- notifications (SDK thread) --------------------------------------------

void AdsManager::Raise(bool& flag, std::string& result, const char* text) {
  // Text and flag change under one lock, so the main thread cannot see a raised flag with the
  // previous text. Each slot holds one result: if Opening and Closed both arrive before the next
  // Update, only the later text is reported.
  std::lock_guard lock(mMutex);
  result = text;
  flag = true;
}

void AdsManager::HandleOnBannerLoaded(void*, const eng::AdEventArgs&) {
  Raise(_bannerLoadPending, _bannerLoadResult, "succes");
}
void AdsManager::HandleOnBannerFailedToLoad(void*, const eng::AdEventArgs&) {
  Raise(_bannerLoadPending, _bannerLoadResult, "not_available");
}
// Opening a banner counts as a click, whereas HandleOnAdOpened records the opening of an
// interstitial as "watched".
void AdsManager::HandleBannerAdOpened(void*, const eng::AdEventArgs&) {
  Raise(_bannerWatchPending, _bannerWatchResult, "clicked");
}
void AdsManager::HandleBannerAdClosed(void*, const eng::AdEventArgs&) {
  Raise(_bannerWatchPending, _bannerWatchResult, "return_to_game");
}
void AdsManager::HandleOnAdLoaded(void*, const eng::AdEventArgs&) {
  Raise(_interstitialLoadPending, _interstitialLoadResult, "succes");
}
void AdsManager::HandleOnAdFailedToLoad(void*, const eng::AdEventArgs&) {
  Raise(_interstitialLoadPending, _interstitialLoadResult, "not_available");
}
void AdsManager::HandleOnAdOpened(void*, const eng::AdEventArgs&) {
  Raise(_interstitialWatchPending, _interstitialWatchResult, "watched");
}
void AdsManager::HandleOnAdClosed(void*, const eng::AdEventArgs&) {
  Raise(_interstitialWatchPending, _interstitialWatchResult, "canceled");
}
void AdsManager::HandleBannerAdLeavingApplication(void*, const eng::AdEventArgs&) {
  Raise(_bannerWatchPending, _bannerWatchResult, "left_the_game");
}
void AdsManager::HandleOnAdLeavingApplication(void*, const eng::AdEventArgs&) {
  Raise(_interstitialWatchPending, _interstitialWatchResult, "clicked");
}

// ---- per-frame reports (main thread) ---------------------------------------

namespace {
// Takes one pending notification: clears the flag and hands back its result.
bool Take(std::mutex& mutex, bool& flag, const std::string& result, std::string& out) {
  // The text is copied out under the lock because the SDK's thread may overwrite it right
  // afterwards. The lock ends with this call, so analytics work never holds up a handler.
  std::lock_guard lock(mutex);
  if (!flag) return false;
  flag = false;
  out = result;
  return true;
}
}  // namespace

void AdsManager::ReportBannerEvents() {
  std::string result;
  // The flag is cleared even when there is no Analytics to report to, so that notification is
  // dropped and not kept for later. The placement is read now, not when the event arrived.
  if (Take(mMutex, _bannerLoadPending, _bannerLoadResult, result))
    if (Analytics* a = Analytics::instance.Get()) a->VideoAdsAvailable("banner", _bannerPlacement, result, true);
  // Load and watch have separate slots, so a frame can report both, with the load first.
  if (Take(mMutex, _bannerWatchPending, _bannerWatchResult, result))
    if (Analytics* a = Analytics::instance.Get()) a->VideoAdsWatch("banner", _bannerPlacement, result, true);
}

void AdsManager::ReportInterstitialEvents() {
  std::string result;
  if (Take(mMutex, _interstitialLoadPending, _interstitialLoadResult, result))
    if (Analytics* a = Analytics::instance.Get())
      a->VideoAdsAvailable("interstitial", _interstitialPlacement, result, true);
  if (Take(mMutex, _interstitialWatchPending, _interstitialWatchResult, result))
    if (Analytics* a = Analytics::instance.Get())
      a->VideoAdsWatch("interstitial", _interstitialPlacement, result, true);
}

// ---- lifecycle -------------------------------------------------------------

void AdsManager::Awake() {
  if (AdsManager* live = instance.Get(); live && live != this) {
    // A later scene brought its own manager: the first one stays the only one.
    eng::World::Current()->Destroy(gameObject());
    // Leaving here keeps instance on the first manager and never marks the duplicate's object to
    // survive scene loads.
    return;
  }
  eng::World::Current()->DontDestroyOnLoad(gameObject());
  instance = this;
}

void AdsManager::Start() {
  ApplyTestKeys();
  if (auto* sdk = eng::AdsService::Current()) {
    // Arrives on the SDK's thread: only note it; Update creates the ads.
    sdk->Initialize([gate = mGate, this](const eng::AdInitStatus&) { gate->Run([this] { mInitialized = true; }); });
  }
  // The interstitial need not exist yet: the sequence started here polls until Update has created
  // one and it has loaded.
  CheckFirstOpen();
}

void AdsManager::Update() {
  // The exchange reads and clears the flag in one atomic step, so a signal from the SDK's thread
  // cannot slip in between and be lost. OnAdsInitialized ignores its argument, so an empty status
  // is enough.
  if (mInitialized.exchange(false)) OnAdsInitialized(eng::AdInitStatus{});
  ReportBannerEvents();
  ReportInterstitialEvents();
}

void AdsManager::OnDestroy() {
  // The gate closes first, so notifications set off by destroying the ads below no longer reach
  // the handlers.
  mGate->Close();
  if (_bannerView) _bannerView->Destroy();
  if (_interstitial) _interstitial->Destroy();
  _bannerView.reset();
  _interstitial.reset();
}

void AdsManager::Reflect(eng::TypeBuilder<AdsManager>& t) {
  using M = AdsManager;
  t.Field("_appKey", &M::_appKey)
      .Field("_bannerKey", &M::_bannerKey)
      .Field("_interstitialKey", &M::_interstitialKey)
      .Field("_rewardedKey", &M::_rewardedKey)
      .Field("_testAds", &M::_testAds)
      .Field("noAds", &M::noAds)
      .Field("_interstitialPlacement", &M::_interstitialPlacement)
      .Field("_bannerPlacement", &M::_bannerPlacement);
  // Written by the SDK's thread: read under the lock.
  auto flag = [](bool M::*f) {
    // The member pointer is captured by value because the getter outlives the call that builds it.
    // The returned Value is made before the guard releases the lock.
    return [f](M& m) -> eng::Value {
      std::lock_guard lock(m.mMutex);
      return m.*f;
    };
  };
  auto text = [](std::string M::*f) {
    return [f](M& m) -> eng::Value {
      std::lock_guard lock(m.mMutex);
      return m.*f;
    };
  };
  // These are properties and not plain fields so that every read goes through the locking getters
  // above.
  t.Property("_bannerLoadPending", flag(&M::_bannerLoadPending))
      .Property("_bannerLoadResult", text(&M::_bannerLoadResult))
      .Property("_bannerWatchPending", flag(&M::_bannerWatchPending))
      .Property("_bannerWatchResult", text(&M::_bannerWatchResult))
      .Property("_interstitialLoadPending", flag(&M::_interstitialLoadPending))
      .Property("_interstitialLoadResult", text(&M::_interstitialLoadResult))
      .Property("_interstitialWatchPending", flag(&M::_interstitialWatchPending))
      .Property("_interstitialWatchResult", text(&M::_interstitialWatchResult))
      .Property("InterstitalIsReady", [](M& m) -> eng::Value { return m.InterstitalIsReady(); })
      .Property("RewardedKey", [](M& m) -> eng::Value { return m.RewardedKey(); });
  // The ad objects read as absent until the SDK has initialised.
  t.Property("_bannerView",
             [](M& m) -> eng::Value { return m._bannerView ? eng::Value(std::string("banner")) : eng::Absent{}; })
      .Property(
          "_interstitial",
          [](M& m) -> eng::Value { return m._interstitial ? eng::Value(std::string("interstitial")) : eng::Absent{}; })
      .Property("instance", [](M&) -> eng::Value {
        AdsManager* live = instance.Get();
        return live ? eng::Value(live->gameObject().Path()) : eng::Absent{};
      });
  // The casts choose between overloads, since the bare address of an overloaded method is
  // ambiguous. A method with a single form needs none.
  t.Method("ShowBanner", static_cast<void (M::*)(const std::string&)>(&M::ShowBanner))
      .Method("ShowBanner", static_cast<void (M::*)()>(&M::ShowBanner))
      .Method("HideBanner", &M::HideBanner)
      .Method("ShowInterstitial", static_cast<void (M::*)(const std::string&)>(&M::ShowInterstitial))
      .Method("ShowInterstitial", static_cast<void (M::*)()>(&M::ShowInterstitial))
      .Method("ShowSmartInterstitial", &M::ShowSmartInterstitial)
      .Method("ShowAltInterstitial", &M::ShowAltInterstitial)
      .Method("ShowRewarded", &M::ShowRewarded)
      .Method("ApplyTestKeys", &M::ApplyTestKeys)
      .Method("CheckFirstOpen", &M::CheckFirstOpen)
      .Method("CreateBanner", &M::CreateBanner)
      .Method("RequestInterstitial", &M::RequestInterstitial)
      .Method("ReportBannerEvents", &M::ReportBannerEvents)
      .Method("ReportInterstitialEvents", &M::ReportInterstitialEvents);
}

}  // namespace game
