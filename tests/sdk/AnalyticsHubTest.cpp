#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/sdk/AnalyticsHub.h"
#include "engine/platform/desktop/curl/CurlTransport.h"
#include "engine/sdk/HttpSink.h"
#include "engine/sdk/MemorySink.h"
#include "tests/TestFolder.h"

using namespace eng;

namespace {

TEST(AnalyticsHubTest, FileSinkAppendsOneOrderedLinePerEvent) {
  auto dir = std::filesystem::temp_directory_path() / ("burrow-hub-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    AnalyticsHub hub;
    hub.OverrideConsent(ConsentAnswer::Yes);
    std::string err, warning;
    ASSERT_TRUE(hub.Configure("file", dir.string(), err, warning)) << err;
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
  hub.OverrideConsent(ConsentAnswer::Yes);
  std::string err, warning;
  ASSERT_TRUE(hub.Configure("memory", dir.string(), err, warning));
  struct Case {
    std::string value, mention;
  };
  for (const Case& c : {Case{"bogus", "bogus"}, Case{"http:", "http:"}, Case{"http:ftp://h/x", "ftp://h/x"}}) {
    err.clear();
    EXPECT_FALSE(hub.Configure(c.value, dir.string(), err, warning)) << c.value;
    EXPECT_NE(err.find(c.mention), std::string::npos) << err;
  }
  hub.LogEvent("still", {});
  ASSERT_NE(hub.Memory(), nullptr);
  EXPECT_EQ(hub.Memory()->Lines().size(), 1u);
}

TEST(AnalyticsHubTest, EveryEventIsKeptInMemoryWhateverTheSink) {
  AnalyticsHub hub;
  std::string err, warning;
  ASSERT_TRUE(hub.Configure("off", "", err, warning));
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

namespace {

struct HubDir : ::testing::Test {
  TestFolder folder{"hubdir"};
  std::filesystem::path dir = folder.path();
  static void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
};

TEST_F(HubDir, EveryLineSaysWhichBuildAndPlatformItCameFrom) {
  AnalyticsHub hub;
  auto line = hub.EventLine("StarApp", {{"App is started", "NO_VALUE"}}, 0.5);
  auto j = nlohmann::ordered_json::parse(line);
  std::vector<std::string> keys;
  for (auto& [key, value] : j.items()) keys.push_back(key);
  // The fields that were there keep their place; the new ones come after.
  EXPECT_EQ(keys, (std::vector<std::string>{"event_id", "name", "params", "game_time", "timestamp_micros", "session_id",
                                            "app_version", "platform", "build_id"}));
  EXPECT_EQ(j["platform"], "desktop");
  EXPECT_FALSE(j["app_version"].get<std::string>().empty());
  EXPECT_FALSE(j["build_id"].get<std::string>().empty());
  EXPECT_EQ(j["params"], nlohmann::ordered_json::parse(R"([["App is started","NO_VALUE"]])"))
      << "not among the parameters";
  hub.SetOrigin({"9.9.9", "web", "abc123"});
  auto w = nlohmann::json::parse(hub.EventLine("x", {}, 0));
  EXPECT_EQ(w["app_version"], "9.9.9");
  EXPECT_EQ(w["platform"], "web");
  EXPECT_EQ(w["build_id"], "abc123");
}

TEST_F(HubDir, ASinkThatCannotOpenLeavesAnalyticsOffAndTheGameGoesOn) {
  struct Case {
    std::string sink;
    std::string inTheWay;  // a folder made where the sink's file goes
    bool transport;
    std::string mention;
  };
  const Case cases[] = {
      {"file", "events.jsonl", true, "events.jsonl"},
      {"http:http://127.0.0.1:9/e", "analytics-queue.sqlite3", true, "analytics-queue.sqlite3"},
      {"http:http://127.0.0.1:9/e", "", false, "no HTTP client"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sink + " " + c.inTheWay);
    std::filesystem::remove_all(dir / c.inTheWay);
    if (!c.inTheWay.empty()) std::filesystem::create_directories(dir / c.inTheWay / "x");
    AnalyticsHub hub;
    hub.OverrideConsent(ConsentAnswer::Yes);
    if (c.transport) hub.SetHttpTransportFactory(&MakeCurlTransport);
    std::string err, warning;
    EXPECT_TRUE(hub.Configure(c.sink, dir.string(), err, warning)) << err;
    EXPECT_NE(warning.find(c.mention), std::string::npos) << warning;
    EXPECT_NE(warning.find("analytics are off for this run"), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(hub.SinkName(), "off");
    hub.LogEvent("still", {});
    EXPECT_EQ(hub.Events().size(), 1u);
    if (!c.inTheWay.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(dir / c.inTheWay / "x")) << "nothing of the player's is removed";
    }
  }
}

TEST_F(HubDir, AReadOnlyDataFolderLeavesAnalyticsOff) {
  if (::geteuid() == 0) GTEST_SKIP() << "run as root: file modes do not stop root";
  std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  for (std::string sink : {"file", "http:http://127.0.0.1:9/e"}) {
    AnalyticsHub hub;
    hub.OverrideConsent(ConsentAnswer::Yes);
    hub.SetHttpTransportFactory(&MakeCurlTransport);
    std::string err, warning;
    EXPECT_TRUE(hub.Configure(sink, dir.string(), err, warning)) << err;
    EXPECT_NE(warning.find("analytics are off"), std::string::npos) << warning;
    EXPECT_EQ(hub.SinkName(), "off");
  }
}

TEST_F(HubDir, AQueueFileThatIsNoQueueIsMovedAsideAndAnEmptyOneStarted) {
  struct Case {
    std::string what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"text", [](const auto& p) { Write(p, std::string(4096, 'x')); }},
      {"a database of another shape",
       [](const auto& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE events(something INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"a truncated database",
       [](const auto& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (randomblob(100000));", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         std::filesystem::resize_file(p, 3000);
       }},
      {"a database whose check fails",
       [](const auto& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE t(x); CREATE INDEX tx ON t(x);", nullptr, nullptr, nullptr);
         sqlite3_exec(db,
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                      "INSERT INTO t SELECT printf('%08d', i) FROM n;",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         // Scribble over a leaf page in the middle: the file opens, its check does not pass.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096 * 4 + 200);
         f.write(std::string(600, '\x5a').data(), 600);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto queue = dir / "analytics-queue.sqlite3";
    c.make(queue);
    auto before = std::filesystem::file_size(queue);
    AnalyticsHub hub;
    hub.OverrideConsent(ConsentAnswer::Yes);
    hub.SetHttpTransportFactory(&MakeCurlTransport);
    std::string err, warning;
    ASSERT_TRUE(hub.Configure("http:http://127.0.0.1:9/e", dir.string(), err, warning)) << err;
    EXPECT_EQ(hub.SinkName(), "http");
    EXPECT_NE(warning.find("moved aside as " + queue.string() + ".broken-"), std::string::npos) << warning;
    std::vector<std::filesystem::path> aside;
    for (auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename().string().rfind("analytics-queue.sqlite3.broken-", 0) == 0 &&
          entry.path().string().find("-wal") == std::string::npos &&
          entry.path().string().find("-shm") == std::string::npos)
        aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(aside[0]), before) << "kept as it was";
    // The refused file is closed, not held open by a connection left behind.
    for (auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      EXPECT_NE(std::filesystem::read_symlink(fd.path(), ec), aside[0]) << fd.path();
    }
    hub.LogEvent("after", {});
    hub.Flush(5.0);
    ASSERT_NE(hub.Http(), nullptr);
    EXPECT_EQ(hub.Http()->GetStats().queued, 1u);
  }
}

}  // namespace
