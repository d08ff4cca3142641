#include <functional>

#include "tests/services/ServicesFixture.h"

using game::Analytics;
using game::ParameterMap;

namespace {

struct AnalyticsTest : ServicesFixture {
  Analytics& Reporter(bool debug) {
    auto& o = rt.world().CreateObject("Analytics");
    auto& a = o.AddComponent<Analytics>();
    a.debug = debug;
    return a;
  }
};

TEST_F(AnalyticsTest, EachLogEventFormSendsItsParametersInOrder) {
  Analytics& a = Reporter(false);
  struct Case {
    std::function<void()> call;
    std::string sent;
  };
  std::vector<Case> cases = {
      {[&] { a.LogEvent("Tap"); }, "Tap|NO_PARAMETER=NO_VALUE"},
      {[&] { a.LogEvent("ShowAds", "Bunker"); }, "ShowAds|Bunker=NO_VALUE"},
      {[&] { a.LogEvent("Privacy", "https://x.example/p?a=1", "v"); }, "Privacy|https://x.example/p?a=1=v"},
      {[&] { a.LogEvent("Empty", ParameterMap{}); }, "Empty"},
      {[&] {
         a.LogEvent("Gap", ParameterMap{{"b", "2"}, {"a", std::nullopt}});
       },
       "Gap|b=2|a="},
      {[&] { a.VideoAdsAvailable("banner", "app_start", "succes", true); },
       "video_ads_available|ad_type=banner|placement=app_start|result=succes|connection=True"},
      {[&] { a.VideoAdsWatch("interstitial", "FirstOpen", "canceled", false); },
       "video_ads_watch|ad_type=interstitial|placement=FirstOpen|result=canceled|connection=False"},
      {[&] { a.VideoAdsStarted("banner", "p", "r", true); },
       "video_ads_started|ad_type=banner|placement=p|result=r|connection=True"},
  };
  for (auto& c : cases) {
    std::size_t before = rt.analytics().Events().size();
    c.call();
    EXPECT_EQ(Events(before), std::vector<std::string>{c.sent});
  }
  EXPECT_EQ(rt.log().Count("Analytics - Screen"), 0);  // debug off: nothing in the log
}

TEST_F(AnalyticsTest, DebugTextIsOneEntryWithALinePerParameter) {
  Analytics& a = Reporter(true);
  struct Case {
    std::function<void()> call;
    std::string text;
  };
  std::vector<Case> cases = {
      {[&] { a.StartAnalytics(); }, "Analytics - Screen --> start_analytics\nNO_PARAMETER NO_VALUE\n"},
      {[&] { a.LogEvent("Empty", ParameterMap{}); }, "Analytics - Screen --> Empty\n"},
      {[&] {
         a.LogEvent("Gap", ParameterMap{{"b", "2"}, {"a", std::nullopt}});
       },
       "Analytics - Screen --> Gap\nb 2\na \n"},
  };
  for (auto& c : cases) {
    rt.log().Clear();
    c.call();
    EXPECT_EQ(rt.log().Entries(), std::vector<std::string>{c.text});
  }
}

TEST_F(AnalyticsTest, StartAnalyticsOncePerLaunchWhenALaterSceneBringsASecondReporter) {
  Analytics& first = Reporter(false);
  rt.Frame();
  EXPECT_EQ(Events(), std::vector<std::string>{"start_analytics|NO_PARAMETER=NO_VALUE"});
  EXPECT_EQ(Analytics::instance.Get(), &first);

  rt.world().NewScene("later");
  Reporter(false);
  rt.Frame();
  rt.Frame();
  EXPECT_EQ(Events().size(), 1u);
  EXPECT_EQ(Analytics::instance.Get(), &first);
  EXPECT_EQ(rt.world().FindObjectsOfType<Analytics>().size(), 1u);
}

}  // namespace
