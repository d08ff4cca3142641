#pragma once
// One timeline for what the menu asks of the outside world: ad SDK calls,
// analytics events and opened addresses, so tests can check their order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/sdk/AdsSdk.h"
#include "engine/sdk/AnalyticsSdk.h"

namespace flowtest {

using Timeline = std::vector<std::string>;

/// An ad SDK that initialises at once and fills every ad at once.
class TimelineAds : public eng::AdsSdk {
 public:
  explicit TimelineAds(Timeline& t) : mTimeline(t) {}

  void Initialize(std::function<void(const eng::AdInitStatus&)> onComplete) override {
    mTimeline.push_back("sdk.init");
    onComplete(eng::AdInitStatus{});
  }
  std::shared_ptr<eng::BannerAd> CreateBanner(const std::string&, eng::AdSize, eng::AdPosition) override {
    mTimeline.push_back("banner.create");
    return std::make_shared<Banner>(mTimeline);
  }
  std::shared_ptr<eng::InterstitialAd> CreateInterstitial(const std::string&) override {
    mTimeline.push_back("interstitial.create");
    return std::make_shared<Interstitial>(mTimeline);
  }

 private:
  struct Banner : eng::BannerAd {
    explicit Banner(Timeline& t) : timeline(t) {}
    void Subscribe(eng::AdEvent, eng::AdHandler) override {}
    void LoadAd(const eng::AdRequest&) override {}
    void Show() override { timeline.push_back("banner.show"); }
    void Hide() override { timeline.push_back("banner.hide"); }
    void Destroy() override {}
    Timeline& timeline;
  };
  struct Interstitial : eng::InterstitialAd {
    explicit Interstitial(Timeline& t) : timeline(t) {}
    void Subscribe(eng::AdEvent, eng::AdHandler) override {}
    void LoadAd(const eng::AdRequest&) override {}
    bool IsLoaded() const override { return true; }
    void Show() override { timeline.push_back("interstitial.show"); }
    void Destroy() override {}
    Timeline& timeline;
  };
  Timeline& mTimeline;
};

/// Records "event:NAME/PARAM=VALUE" and passes the event on.
class TimelineAnalytics : public eng::AnalyticsSdk {
 public:
  TimelineAnalytics(Timeline& t, eng::AnalyticsSdk* next) : mTimeline(t), mNext(next) {}
  void LogEvent(const std::string& name, const eng::AnalyticsParameters& parameters) override {
    std::string entry = "event:" + name;
    for (auto& [k, v] : parameters) entry += "/" + k + "=" + v;
    mTimeline.push_back(entry);
    if (mNext) mNext->LogEvent(name, parameters);
  }

 private:
  Timeline& mTimeline;
  eng::AnalyticsSdk* mNext;
};

/// Records "open:URL" and opens nothing.
class TimelineHost : public eng::ApplicationHost {
 public:
  explicit TimelineHost(Timeline& t) : mTimeline(t) {}
  bool OpenURL(const std::string& url) override {
    mTimeline.push_back("open:" + url);
    return true;
  }
  std::string Identifier() const override { return "com.burrow.test"; }

 private:
  Timeline& mTimeline;
};

/// Entries of `t` that start with one of the prefixes, in order.
inline Timeline Only(const Timeline& t, std::initializer_list<std::string> prefixes) {
  Timeline out;
  for (auto& e : t)
    for (auto& p : prefixes)
      if (e.rfind(p, 0) == 0) {
        out.push_back(e);
        break;
      }
  return out;
}

}  // namespace flowtest
