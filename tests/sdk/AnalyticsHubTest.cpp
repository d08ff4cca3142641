#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/sdk/AnalyticsHub.h"
#include "engine/sdk/MemorySink.h"

using namespace eng;

namespace {

TEST(AnalyticsHubTest, FileSinkAppendsOneOrderedLinePerEvent) {
  auto dir = std::filesystem::temp_directory_path() / ("burrow-hub-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    AnalyticsHub hub;
    std::string err;
    ASSERT_TRUE(hub.Configure("file", dir.string(), err)) << err;
    hub.LogEvent("video_ads_watch", {{"ad_type", "banner"}, {"placement", "x"}, {"connection", "True"}});
    hub.LogEvent("Empty", {});
  }
  std::ifstream in(dir / "events.jsonl");
  std::string first, second, extra;
  ASSERT_TRUE(std::getline(in, first));
  ASSERT_TRUE(std::getline(in, second));
  EXPECT_FALSE(std::getline(in, extra));
  auto a = nlohmann::json::parse(first);
  EXPECT_EQ(a["name"], "video_ads_watch");
  EXPECT_EQ(a["params"], nlohmann::json::parse(R"([["ad_type","banner"],["placement","x"],["connection","True"]])"));
  EXPECT_TRUE(a["game_time"].is_number());
  EXPECT_TRUE(a["timestamp_micros"].is_number_integer());
  auto b = nlohmann::json::parse(second);
  EXPECT_EQ(b["params"], nlohmann::json::array());
  EXPECT_EQ(a["session_id"], b["session_id"]);
  EXPECT_NE(a["event_id"], b["event_id"]);
  // The keys in the documented order.
  EXPECT_EQ(first.rfind(R"({"event_id":)", 0), 0u);
  EXPECT_LT(first.find("\"name\""), first.find("\"params\""));
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsHubTest, BadSinkValuesAreClearErrorsAndKeepThePreviousSink) {
  auto dir = std::filesystem::temp_directory_path() / ("burrow-hub2-" + std::to_string(::getpid()));
  AnalyticsHub hub;
  std::string err;
  ASSERT_TRUE(hub.Configure("memory", dir.string(), err));
  struct Case {
    std::string value, mention;
  };
  for (const Case& c : {Case{"bogus", "bogus"}, Case{"http:", "http:"}, Case{"http:ftp://h/x", "ftp://h/x"}}) {
    err.clear();
    EXPECT_FALSE(hub.Configure(c.value, dir.string(), err)) << c.value;
    EXPECT_NE(err.find(c.mention), std::string::npos) << err;
  }
  hub.LogEvent("still", {});
  ASSERT_NE(hub.Memory(), nullptr);
  EXPECT_EQ(hub.Memory()->Lines().size(), 1u);
}

TEST(AnalyticsHubTest, EveryEventIsKeptInMemoryWhateverTheSink) {
  AnalyticsHub hub;
  std::string err;
  ASSERT_TRUE(hub.Configure("off", "", err));
  hub.LogEvent("a", {{"NO_PARAMETER", "NO_VALUE"}});
  ASSERT_EQ(hub.Events().size(), 1u);
  EXPECT_EQ(hub.Events()[0].parameters, (AnalyticsParameters{{"NO_PARAMETER", "NO_VALUE"}}));
}

TEST(AnalyticsHubTest, TextThatIsNotUtf8StillMakesAValidLine) {
  AnalyticsHub hub;
  auto line = hub.EventLine("bad\xff", {{"p", "\xc3"}}, 0.0);
  EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

}  // namespace
