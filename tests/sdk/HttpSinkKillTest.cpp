// A game killed while an upload hangs loses no event: this test program
// starts itself again as the "game", which logs events to a collector that
// never answers, and kills it once every event is on disk. The next start
// sends them all, in order; the batch that was on its way goes again under
// the same event ids, so a collector that keeps each id once has each event once.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "engine/sdk/AnalyticsHub.h"
#include "engine/platform/desktop/curl/CurlTransport.h"
#include "engine/sdk/HttpSink.h"
#include "tests/sdk/Eventually.h"
#include "tests/sdk/LocalCollector.h"

extern char** environ;

using namespace eng;

namespace {

constexpr const char* kChildVariable = "BURROW_KILL_CHILD";

// The "game": logs `count` events ten a frame, then waits to be killed.
[[noreturn]] void RunChild(const std::string& spec) {
  std::istringstream in(spec);
  std::string url, queuePath;
  int count = 0;
  std::getline(in, url, '\t');
  std::getline(in, queuePath, '\t');
  in >> count;
  HttpSinkOptions o;
  o.url = url;
  o.queuePath = queuePath;
  o.transport = &MakeCurlTransport;
  o.requestTimeoutSeconds = 3600;  // the upload hangs for as long as the test needs
  HttpSink sink;
  std::string error;
  if (!sink.Start(o, error)) {
    std::fprintf(stderr, "kill child: %s\n", error.c_str());
    std::_Exit(3);
  }
  AnalyticsHub hub;  // only for its lines
  for (int i = 0; i < count; ++i) sink.Send(hub.EventLine("frame_event", {{"n", std::to_string(i)}}, i / 10 * 0.016));
  for (;;) ::pause();
}

// Before any test runs: become the child when started as one.
class ChildSwitch : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* spec = std::getenv(kChildVariable)) RunChild(spec);
  }
};
[[maybe_unused]] ::testing::Environment* const kChildSwitch = ::testing::AddGlobalTestEnvironment(new ChildSwitch);

std::size_t QueuedRows(const std::string& path) {
  sqlite3* db = nullptr;
  std::size_t rows = 0;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM events", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      rows = std::size_t(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

std::string IdOf(const std::string& line) {
  auto j = nlohmann::json::parse(line, nullptr, false);
  return j.is_object() ? j.value("event_id", std::string()) : std::string();
}

TEST(HttpSinkKillTest, KilledDuringAHangingUploadLosesNoEventAndResendsUnderTheSameIds) {
  auto dir = std::filesystem::temp_directory_path() / ("burrow-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string queue = (dir / "analytics-queue.sqlite3").string();
  const int count = 2000;

  LocalCollector collector;
  collector.Hang();
  std::string spec = std::string(kChildVariable) + "=" + collector.Url() + "\t" + queue + "\t" + std::to_string(count);
  std::vector<std::string> envStrings = {spec};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind(std::string(kChildVariable) + "=", 0) != 0) envStrings.push_back(*e);
  std::vector<char*> env;
  for (auto& s : envStrings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=HttpSinkKillTest.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, env.data()), 0);

  // Every event on disk while the first upload hangs, then the kill.
  bool ready = Eventually([&] {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return true;  // died early: reported below
    return !collector.Seen().empty() && QueuedRows(queue) == std::size_t(count);
  });
  std::size_t inFlight = collector.Seen().size();
  std::size_t onDisk = QueuedRows(queue);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(ready);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
  EXPECT_EQ(onDisk, std::size_t(count));
  EXPECT_GE(inFlight, 1u);
  EXPECT_EQ(collector.Lines().size(), 0u);  // nothing was answered

  // The next start: the collector answers now.
  collector.Release();
  HttpSinkOptions o;
  o.url = collector.Url();
  o.queuePath = queue;
  o.transport = &MakeCurlTransport;
  HttpSink sink;
  std::string error;
  ASSERT_TRUE(sink.Start(o, error)) << error;
  ASSERT_TRUE(Eventually([&] { return sink.GetStats().delivered == std::uint64_t(count); }));
  auto got = collector.Lines();
  ASSERT_EQ(got.size(), std::size_t(count));
  std::set<std::string> ids;
  for (int i = 0; i < count; ++i) {
    auto j = nlohmann::json::parse(got[std::size_t(i)], nullptr, false);
    ASSERT_TRUE(j.is_object()) << got[std::size_t(i)];
    EXPECT_EQ(j["params"][0][1], std::to_string(i)) << "in order";
    ids.insert(IdOf(got[std::size_t(i)]));
  }
  EXPECT_EQ(ids.size(), std::size_t(count));
  // The batch that hung went again, each line under the id it had.
  auto seen = collector.Seen();
  for (std::size_t i = 0; i < inFlight; ++i) EXPECT_EQ(ids.count(IdOf(seen[i])), 1u) << seen[i];
  RecordProperty("events", count);
  RecordProperty("on_disk_at_kill", int(onDisk));
  RecordProperty("in_flight_at_kill", int(inFlight));
  std::filesystem::remove_all(dir);
}

}  // namespace
