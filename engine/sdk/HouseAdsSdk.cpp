/*
 * Simulates an ad network: calls from the game change ad state and queue timers, and the answers
 * come back later as handler calls on a worker thread. In auto mode Load, ShowInterstitial and
 * Initialize queue timers in game time, and Tick passes the due ones to the worker and waits for
 * them. In manual mode no timers are queued and Deliver supplies each answer. Ad notifications go
 * through Impl::Notify, which updates the state under Impl::mutex and calls the handlers after
 * releasing it. The ad objects hold the SDK weakly, so their calls do nothing once it is gone.
 */
#include "engine/sdk/HouseAdsSdk.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <random>

#include "engine/sdk/SdkWorker.h"

namespace eng {

namespace {

constexpr std::array<const char*, 3> kTestUnits = {"ca-app-pub-3940256099942544/6300978111",
                                                   "ca-app-pub-3940256099942544/1033173712",
                                                   "ca-app-pub-3940256099942544/5224354917"};
constexpr double kHeadlessShowSeconds = 2.0;

bool IsTestUnit(const std::string& id) {
  return std::find(kTestUnits.begin(), kTestUnits.end(), id) != kTestUnits.end();
}

enum class Kind { Banner, Interstitial };

// What the SDK knows about one ad; guarded by Impl::mutex.
struct AdState {
  // Both Create methods set this; it decides which counters a call raises and whether events may
  // follow a destroy.
  Kind kind;
  std::string unit;
  bool test = false;
  // Indexed by the AdEvent value, so those values have to stay within 0 to 3.
  std::array<std::vector<AdHandler>, 4> handlers;
  // Only a flag: the object itself lives on while a queued timer or an ad handle still shares it.
  bool destroyed = false;
  // Set by a Loaded event and cleared by a new load, a failure or a show.
  bool loaded = false;
  bool visible = false;
  // Separate from `destroyed`, because an interstitial can be destroyed while it still covers the
  // screen.
  bool showing = false;
};

}  // namespace

struct HouseAdsSdk::Impl {
  struct Timer {
    // Due time in game seconds, on the same scale as `now`.
    double at;
    // Breaks ties between timers with equal `at`, so they fire in the order they were queued.
    std::uint64_t order;
    std::function<void()> fire;  // runs on the worker
  };

  HouseAdsOptions options;
  mutable std::mutex mutex;
  std::mt19937_64 rng;
  // The game time of the latest Tick; new timers count from here, not from real time.
  double now = 0.0;
  std::uint64_t timerOrder = 0;
  std::vector<Timer> timers;
  // Kept after completion, so in manual mode Deliver can send init more than once.
  std::function<void(const AdInitStatus&)> onInit;
  AdsRecord record;                // counters and flags; its call log lives in `calls`
  std::vector<std::string> calls;  // kept apart so a per-frame Status() copies no log
  // The newest ad of each kind, and the interstitial on screen. `shown` may differ from
  // `interstitial` when the next one is created while the last is still up.
  std::shared_ptr<AdState> banner, interstitial, shown;
  AdFrequencyCap cap;
  double clockAtZero;
  SdkWorker worker;  // last member: stops before the state above goes

  explicit Impl(HouseAdsOptions o)
      : options(std::move(o)), rng(options.seed), cap(options.cap), clockAtZero(options.clockAtZero) {
    // A negative start means the real time now, read once; after that the clock moves only with
    // Tick.
    if (clockAtZero < 0)
      clockAtZero = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }

  bool Auto() const { return options.mode == "auto"; }
  // The device's clock, in step with game time so that a headless run repeats.
  double Clock() const { return clockAtZero + now; }

  // The callers hold the mutex, as the log is read from other methods under it.
  void Call(std::string text) { calls.push_back(std::move(text)); }

  // A load at now 1.0 with latency 0.3 is due at 1.3: a Tick at 1.2 leaves it queued and one at
  // 1.4 fires it.
  void After(double seconds, std::function<void()> fire) {  // mutex held
    timers.push_back({now + seconds, timerOrder++, std::move(fire)});
  }

  // Worker thread: hands `event` to the ad's handlers unless the ad may no longer speak.
  // `whileShowing`: an interstitial's own close, dropped when it has closed already.
  void Notify(const std::shared_ptr<AdState>& ad, AdEvent event, bool whileShowing = false) {
    std::vector<AdHandler> handlers;
    {
      std::lock_guard lock(mutex);
      // CloseInterstitial and the headless timer can both ask for a close. The first clears
      // `showing`, and a second that finds it false stops here, so Closed is not reported twice.
      if (whileShowing && !ad->showing) return;
      bool showEvent = event == AdEvent::Opening || event == AdEvent::Closed;
      // A destroyed ad is silent except for an interstitial on screen, whose opening and closed
      // still go out. This test has to come before `showing` is cleared below, or that last Closed
      // would be dropped.
      if (ad->destroyed && !(showEvent && ad->kind == Kind::Interstitial && ad->showing)) return;
      if (event == AdEvent::Loaded) ad->loaded = true;
      if (event == AdEvent::FailedToLoad) ad->loaded = false;
      if (event == AdEvent::Closed && ad->kind == Kind::Interstitial) {
        ad->showing = false;
        // Another interstitial may have taken the screen since; only the ad that is on record
        // there gives it up.
        if (shown == ad) shown.reset();
      }
      // Copied so that the handlers run without the mutex. A handler may then call Load, Show or
      // Subscribe, which lock it again; a handler subscribed during the event first hears the next
      // one.
      handlers = ad->handlers[std::size_t(event)];
    }
    AdEventArgs args;
    for (auto& h : handlers) h(ad.get(), args);
  }

  void Subscribe(const std::shared_ptr<AdState>& ad, AdEvent event, AdHandler handler) {
    std::lock_guard lock(mutex);
    ad->handlers[std::size_t(event)].push_back(std::move(handler));
  }

  // Records the request and, in auto mode, settles the outcome at once but reports it only after
  // the latency. `self` is this same object, passed in to make a weak pointer from. Loading a
  // destroyed ad is still counted, but Notify drops the answer.
  void Load(const std::shared_ptr<AdState>& ad, std::shared_ptr<Impl> self) {
    std::lock_guard lock(mutex);
    const char* name = ad->kind == Kind::Banner ? "banner" : "interstitial";
    Call(std::string(name) + ".load");
    if (ad->kind == Kind::Banner)
      ++record.bannerLoads;
    else
      ++record.interstitialLoads;
    // The previous fill is given up as soon as a new load starts, so the ad is not ready until the
    // answer arrives.
    ad->loaded = false;
    // In manual mode Deliver sends the answer; in off mode none comes.
    if (!Auto()) return;
    // Rolled now, in call order, so a seeded run fills the same ads every time.
    bool fills = std::uniform_real_distribution<double>(0.0, 1.0)(rng) < options.fill;
    // The cap decides here, never at show: a capped load is an ordinary failed one.
    if (ad->kind == Kind::Interstitial && !cap.AllowsFill(Clock())) fills = false;
    // The timer sits inside Impl, so a strong pointer here would make Impl keep itself alive. The
    // ad is held strongly, so its state lasts until the answer is delivered.
    std::weak_ptr<Impl> weak = self;
    After(options.latency, [weak, ad, fills] {
      if (auto impl = weak.lock()) impl->Notify(ad, fills ? AdEvent::Loaded : AdEvent::FailedToLoad);
    });
  }

  // A repeated destroy is neither counted nor logged. Queued timers stay and are filtered by
  // Notify when they fire, and `showing` and `shown` are left alone so an ad on screen can still
  // close.
  void Destroy(const std::shared_ptr<AdState>& ad) {
    std::lock_guard lock(mutex);
    if (ad->destroyed) return;
    ad->destroyed = true;
    if (ad->kind == Kind::Banner) {
      ++record.bannersDestroyed;
      Call("banner.destroy");
    } else {
      ++record.interstitialsDestroyed;
      Call("interstitial.destroy");
    }
  }

  void ShowInterstitial(const std::shared_ptr<AdState>& ad, std::shared_ptr<Impl> self) {
    std::lock_guard lock(mutex);
    // Needs a finished load that has not been used yet. A refused show goes into the call log but
    // does not raise the show counter.
    if (ad->destroyed || !ad->loaded || ad->showing) {
      Call("interstitial.show (not ready)");
      return;
    }
    Call("interstitial.show");
    ++record.interstitialShows;
    ad->loaded = false;  // one load, one show
    ad->showing = true;
    shown = ad;
    if (!Auto()) return;
    // Only real shows in auto mode count towards the cap, timed on the same clock that Load asks
    // it with.
    cap.Shown(Clock());
    std::weak_ptr<Impl> weak = self;
    // At the next Tick, like every other timer, so a headless run repeats exactly.
    After(0.0, [weak, ad] {
      if (auto impl = weak.lock()) impl->Notify(ad, AdEvent::Opening);
    });
    // Shown at game time 5, the ad is due to close at 7. Without headless it stays up until
    // CloseInterstitial.
    if (options.headless)
      After(kHeadlessShowSeconds, [weak, ad] {
        if (auto impl = weak.lock()) impl->Notify(ad, AdEvent::Closed, true);
      });
  }
};

namespace {

// A handle on the shared AdState. The game may keep it longer than the SDK: each call first locks
// the weak pointer and does nothing if that fails.
class HouseBanner : public BannerAd {
 public:
  HouseBanner(std::shared_ptr<HouseAdsSdk::Impl> impl, std::shared_ptr<AdState> state)
      : mImpl(impl), mState(std::move(state)) {}
  void Subscribe(AdEvent event, AdHandler handler) override {
    if (auto impl = mImpl.lock()) impl->Subscribe(mState, event, std::move(handler));
  }
  void LoadAd(const AdRequest&) override {
    if (auto impl = mImpl.lock()) impl->Load(mState, impl);
  }
  void Show() override { SetVisible(true); }
  void Hide() override { SetVisible(false); }
  void Destroy() override {
    if (auto impl = mImpl.lock()) impl->Destroy(mState);
  }

 private:
  void SetVisible(bool visible) {
    auto impl = mImpl.lock();
    if (!impl) return;
    std::lock_guard lock(impl->mutex);
    // A destroyed banner ignores show and hide, and they are not logged either.
    if (mState->destroyed) return;
    mState->visible = visible;
    impl->Call(visible ? "banner.show" : "banner.hide");
    // Counts calls, not changes: showing a visible banner adds one again.
    ++(visible ? impl->record.bannerShows : impl->record.bannerHides);
  }

  std::weak_ptr<HouseAdsSdk::Impl> mImpl;
  std::shared_ptr<AdState> mState;
};

// The interstitial counterpart of HouseBanner, with the same weak hold on the SDK.
class HouseInterstitial : public InterstitialAd {
 public:
  HouseInterstitial(std::shared_ptr<HouseAdsSdk::Impl> impl, std::shared_ptr<AdState> state)
      : mImpl(impl), mState(std::move(state)) {}
  void Subscribe(AdEvent event, AdHandler handler) override {
    if (auto impl = mImpl.lock()) impl->Subscribe(mState, event, std::move(handler));
  }
  void LoadAd(const AdRequest&) override {
    if (auto impl = mImpl.lock()) impl->Load(mState, impl);
  }
  bool IsLoaded() const override {
    auto impl = mImpl.lock();
    if (!impl) return false;
    std::lock_guard lock(impl->mutex);
    // Read under the mutex because the worker sets `loaded` in Notify. False after Destroy even if
    // the load had filled.
    return mState->loaded && !mState->destroyed;
  }
  void Show() override {
    if (auto impl = mImpl.lock()) impl->ShowInterstitial(mState, impl);
  }
  void Destroy() override {
    if (auto impl = mImpl.lock()) impl->Destroy(mState);
  }

 private:
  std::weak_ptr<HouseAdsSdk::Impl> mImpl;
  std::shared_ptr<AdState> mState;
};

}  // namespace

HouseAdsSdk::HouseAdsSdk(HouseAdsOptions options) : mImpl(std::make_shared<Impl>(std::move(options))) {}

HouseAdsSdk::~HouseAdsSdk() {
  // A task may briefly own the state; stop the thread first so the state never ends on it.
  mImpl->worker.Stop();
}

// Auto mode completes after initDelay, manual mode when Deliver sends init.
void HouseAdsSdk::Initialize(std::function<void(const AdInitStatus&)> onComplete) {
  std::lock_guard lock(mImpl->mutex);
  mImpl->Call("initialize");
  if (mImpl->options.mode == "off") return;  // never completes
  mImpl->onInit = std::move(onComplete);
  if (!mImpl->Auto()) return;
  mImpl->cap.Initialized(mImpl->Clock());
  // A copy, so the worker does not read onInit without the lock.
  auto callback = mImpl->onInit;
  mImpl->After(mImpl->options.initDelay, [callback] { callback(AdInitStatus{}); });
}

// Size and position are ignored. The new banner replaces the previous one in Status and as the
// target of Deliver, but the older handle keeps working on its own state.
std::shared_ptr<BannerAd> HouseAdsSdk::CreateBanner(const std::string& adUnitId, AdSize, AdPosition) {
  auto state = std::make_shared<AdState>();
  state->kind = Kind::Banner;
  state->unit = adUnitId;
  state->test = IsTestUnit(adUnitId);
  state->visible = true;  // a new banner sits along the bottom until hidden
  std::lock_guard lock(mImpl->mutex);
  mImpl->Call("banner.create " + adUnitId + (state->test ? " (test)" : ""));
  ++mImpl->record.bannersCreated;
  mImpl->banner = state;
  return std::make_shared<HouseBanner>(mImpl, state);
}

std::shared_ptr<InterstitialAd> HouseAdsSdk::CreateInterstitial(const std::string& adUnitId) {
  auto state = std::make_shared<AdState>();
  state->kind = Kind::Interstitial;
  state->unit = adUnitId;
  state->test = IsTestUnit(adUnitId);
  std::lock_guard lock(mImpl->mutex);
  mImpl->Call("interstitial.create " + adUnitId + (state->test ? " (test)" : ""));
  ++mImpl->record.interstitialsCreated;
  mImpl->interstitial = state;
  return std::make_shared<HouseInterstitial>(mImpl, state);
}

// Checks the request and builds the task under the lock, then runs it on the worker. True means
// the task ran, not that a handler was called: Notify may still drop the event for a destroyed ad.
bool HouseAdsSdk::Deliver(const std::string& ad, const std::string& what, std::string& error) {
  std::function<void()> task;
  {
    std::lock_guard lock(mImpl->mutex);
    if (mImpl->options.mode != "manual") {
      error = "ads: notifications can only be delivered with --ads manual (mode is " + mImpl->options.mode + ")";
      return false;
    }
    if (ad == "init") {
      if (!mImpl->onInit) {
        error = "ads init: the SDK has not been asked to initialise yet";
        return false;
      }
      auto callback = mImpl->onInit;
      task = [callback] { callback(AdInitStatus{}); };
    } else {
      static const std::array<std::pair<const char*, AdEvent>, 4> kWhat = {{{"loaded", AdEvent::Loaded},
                                                                            {"failed", AdEvent::FailedToLoad},
                                                                            {"opened", AdEvent::Opening},
                                                                            {"closed", AdEvent::Closed}}};
      auto it = std::find_if(kWhat.begin(), kWhat.end(), [&](auto& w) { return what == w.first; });
      if ((ad != "banner" && ad != "interstitial") || it == kWhat.end()) {
        error = "ads " + ad + " " + what + ": expected init, or banner|interstitial with loaded|failed|opened|closed";
        return false;
      }
      AdEvent event = it->second;
      // With A on screen and B created after it, "interstitial closed" goes to A while
      // "interstitial loaded" goes to B.
      std::shared_ptr<AdState> target = ad == "banner" ? mImpl->banner : mImpl->interstitial;
      if (ad == "interstitial" && (event == AdEvent::Opening || event == AdEvent::Closed) && mImpl->shown)
        target = mImpl->shown;
      if (!target) {
        error = "ads " + ad + " " + what + ": no " + ad + " has been created";
        return false;
      }
      std::weak_ptr<Impl> weak = mImpl;
      task = [weak, target, event] {
        if (auto impl = weak.lock()) impl->Notify(target, event);
      };
    }
  }
  // The lock is released by now; Notify takes the same mutex on the worker, so waiting with it
  // held would deadlock.
  if (!mImpl->worker.RunAndWait(std::move(task))) {
    error = "ads: the SDK stopped before the notification was delivered";
    return false;
  }
  return true;
}

void HouseAdsSdk::CloseInterstitial() {
  std::shared_ptr<AdState> ad;
  {
    // Held only to copy the pointer, as Notify needs the mutex while this thread waits.
    std::lock_guard lock(mImpl->mutex);
    if (!mImpl->shown) return;
    ad = mImpl->shown;
  }
  // Waits like Deliver and Tick: the frame after the close button sees the ad gone, every run.
  std::weak_ptr<Impl> weak = mImpl;
  mImpl->worker.RunAndWait([weak, ad] {
    if (auto impl = weak.lock()) impl->Notify(ad, AdEvent::Closed, true);
  });
}

namespace {
// The counters with what is on screen now; the caller holds the SDK's lock.
AdsRecord Snapshot(const HouseAdsSdk::Impl& m) {
  // The existence, loaded and visible flags describe the newest ads, while the showing flags
  // follow `shown`. A destroyed interstitial can so be reported as gone and still on screen.
  AdsRecord r = m.record;
  auto& b = m.banner;
  auto& i = m.interstitial;
  r.bannerExists = b && !b->destroyed;
  r.bannerVisible = r.bannerExists && b->visible;
  r.interstitialExists = i && !i->destroyed;
  r.interstitialLoaded = r.interstitialExists && i->loaded;
  r.interstitialShowing = m.shown != nullptr;
  r.bannerTest = r.bannerExists && b->test;
  r.interstitialTest = r.interstitialShowing && m.shown->test;
  return r;
}
}  // namespace

// A load already under way keeps the outcome it was given when it started.
void HouseAdsSdk::SetFrequencyCap(bool on) {
  std::lock_guard lock(mImpl->mutex);
  mImpl->cap.SetOn(on, mImpl->Clock());
}

AdsRecord HouseAdsSdk::Status() const {
  std::lock_guard lock(mImpl->mutex);
  return Snapshot(*mImpl);
}

AdsRecord HouseAdsSdk::Record() const {
  std::lock_guard lock(mImpl->mutex);
  AdsRecord r = Snapshot(*mImpl);
  r.calls = mImpl->calls;
  return r;
}

// Timers queued by handlers during this call wait for a later Tick, even those with no delay,
// because the due ones are taken out first.
void HouseAdsSdk::Tick(double gameTime) {
  std::vector<Impl::Timer> due;
  {
    std::lock_guard lock(mImpl->mutex);
    mImpl->now = gameTime;
    auto& timers = mImpl->timers;
    // Keeps the timers still to come at the front, so the due ones can be moved off the end in one
    // piece.
    auto split = std::stable_partition(timers.begin(), timers.end(), [&](auto& t) { return t.at > gameTime; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(timers.end()));
    timers.erase(split, timers.end());
  }
  // By due time, then by queueing order, so a long frame that covers several timers still delivers
  // them in sequence.
  std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
  if (due.empty()) return;
  for (auto& t : due) mImpl->worker.Post(std::move(t.fire));
  // Delivered on the worker, but before the frame goes on: the same frame sees them every run.
  mImpl->worker.RunAndWait([] {});
}

}  // namespace eng
