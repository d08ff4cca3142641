// The uploader's policy on its own: no thread, no network, a clock the test
// moves. A collector is a function from the lines of a request to an answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "engine/sdk/EventUploader.h"
#include "tests/TestFolder.h"

using namespace eng;
using Clock = EventUploader::Clock;

namespace {

std::string Line(int i, bool bad = false) {
  // A bad line is valid JSON that a strict collector cannot load.
  return R"({"event_id":"s-)" + std::to_string(i) + R"(","name":"e","game_time":)" + (bad ? "\"oops\"" : "1.5") + "}";
}

struct Collector {
  std::function<HttpResponse(const std::vector<std::string>&)> judge;
  std::vector<std::string> accepted;
  int requests = 0;
};

// Answers like a strict database: the whole request fails on one bad line.
Collector Strict(int status, const std::string& message) {
  Collector c;
  c.judge = [status, message](const std::vector<std::string>& lines) {
    HttpResponse r;
    r.status = 200;
    for (auto& l : lines)
      if (l.find("oops") != std::string::npos) {
        r.status = status;
        r.body = message;
      }
    return r;
  };
  return c;
}

Collector Always(int status, const std::string& body = {}) {
  Collector c;
  c.judge = [status, body](const std::vector<std::string>&) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    if (status == 0) r.error = "Couldn't connect to server";
    return r;
  };
  return c;
}

struct EventUploaderTest : ::testing::Test {
  TestFolder folder{"uploader"};
  std::filesystem::path dir = folder.path();
  LogSink log;
  Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);

  void SetUp() override { log.SetEcho(false); }

  HttpSinkOptions Options(std::size_t batch = 10) {
    HttpSinkOptions o;
    o.url = "http://127.0.0.1:9/events";
    o.queuePath = (dir / "analytics-queue.sqlite3").string();
    o.batchSize = batch;
    o.log = &log;
    o.seed = 7;
    return o;
  }
  std::unique_ptr<EventUploader> Open(HttpSinkOptions o) {
    auto up = std::make_unique<EventUploader>(std::move(o));
    std::string err, notice;
    EXPECT_TRUE(up->Open(err, notice)) << err;
    return up;
  }

  // Runs requests until nothing is due any more, or `steps` have passed;
  // waits out each back-off by moving the clock.
  void Drive(EventUploader& up, Collector& c, int steps = 100000) {
    for (int i = 0; i < steps; ++i) {
      up.Persist(now);
      up.Tick(now);
      auto request = up.NextRequest(now);
      if (!request) {
        auto next = up.NextAttemptAt();
        if (next == Clock::time_point::max()) return;
        now = std::max(now, next);
        continue;
      }
      std::vector<std::string> lines;
      for (std::size_t at = 0, nl; (nl = request->body.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(request->body.substr(at, nl - at));
      ++c.requests;
      HttpResponse r = c.judge(lines);
      if (r.status / 100 == 2) c.accepted.insert(c.accepted.end(), lines.begin(), lines.end());
      up.OnResponse(r, now);
    }
  }
};

TEST_F(EventUploaderTest, OnlyTheLinesTheCollectorRefusesAreDroppedEachLoggedWithItsIdAndMessage) {
  const std::string parseError =
      "Code: 27, e.displayText() = DB::Exception: Cannot parse input: expected , before: \"oops\"}\n: (at row 1)\n";
  struct Case {
    int status;
    std::string message;
    std::set<int> bad;
    std::size_t lines;
  };
  const Case cases[] = {
      {400, "bad line", {7}, 10},
      {413, "too large", {0, 9}, 10},      // the first and the last
      {422, "unprocessable", {3, 4}, 10},  // neighbours
      {400, "bad line", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
      {500, parseError, {7}, 10},  // a strict database answers 500 to one bad line
      {500, parseError, {0}, 10},  // the first line: no half is taken before it
      {500, parseError, {0, 1}, 2},
      {500, parseError, {0, 5, 9}, 10},
      {500, parseError, {0}, 1},  // alone, then more events come
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " bad " << c.bad.size() << " of " << c.lines);
    std::filesystem::remove(dir / "analytics-queue.sqlite3");
    log.Clear();
    auto up = Open(Options());
    std::vector<std::string> good;
    for (int i = 0; i < int(c.lines); ++i) {
      up->Append(Line(i, c.bad.count(i) > 0));
      if (!c.bad.count(i)) good.push_back(Line(i));
    }
    Collector collector = Strict(c.status, c.message);
    Drive(*up, collector, 2000);
    // A line the collector fails on with a 5xx goes only once the collector
    // has taken another request while failing on it; the game logs on, so
    // a later event gives it that chance.
    for (int more = 0; up->GetStats().queued > 0 && more < 10; ++more) {
      EXPECT_GE(c.status, 500);
      EXPECT_EQ(up->GetStats().refused + up->GetStats().queued, c.bad.size()) << "nothing good waits";
      up->Append(Line(100 + more));
      good.push_back(Line(100 + more));
      Drive(*up, collector, 2000);
    }
    EXPECT_EQ(collector.accepted, good);
    auto s = up->GetStats();
    EXPECT_EQ(s.refused, c.bad.size());
    EXPECT_EQ(s.queued, 0u);
    EXPECT_EQ(s.delivered, good.size());
    std::string firstLine = c.message.substr(0, c.message.find('\n'));
    for (int i : c.bad)
      EXPECT_EQ(
          log.Count("refused event s-" + std::to_string(i) + " (HTTP " + std::to_string(c.status) + ": " + firstLine),
          1)
          << i;
  }
}

TEST_F(EventUploaderTest, ACollectorThatFailsEverythingLosesNothingAndBacksOff) {
  // Down, or behind a wrong address: every line is kept, however long.
  for (int status : {500, 503, 0, 401, 403, 404, 405, 429}) {
    SCOPED_TRACE(status);
    std::filesystem::remove(dir / "analytics-queue.sqlite3");
    log.Clear();
    auto up = Open(Options());
    for (int i = 0; i < 25; ++i) up->Append(Line(i));
    Collector down = Always(status, "go away");
    auto start = now;
    Drive(*up, down, 300);
    auto s = up->GetStats();
    EXPECT_EQ(s.refused, 0u);
    EXPECT_EQ(s.queued, 25u);
    // Backing off: after the first few tries, long waits between them.
    EXPECT_GT(now - start, std::chrono::minutes(10)) << down.requests << " requests";
    EXPECT_LE(log.Count("analytics:"), 1 + int((now - start) / std::chrono::minutes(1)));
    if (status >= 401 && status <= 405) {
      EXPECT_GE(log.Count("check the address"), 1);
    }
    // Back up: everything arrives, in order.
    Collector up200 = Always(200);
    Drive(*up, up200);
    std::vector<std::string> all;
    for (int i = 0; i < 25; ++i) all.push_back(Line(i));
    EXPECT_EQ(up200.accepted, all);
  }
}

TEST_F(EventUploaderTest, WarningsNameTheCollectorWithoutItsSecrets) {
  HttpSinkOptions o = Options();
  o.url = "http://ann:hunter2@127.0.0.1:9/events?token=hunter2";
  auto up = Open(std::move(o));
  for (int i = 0; i < 3; ++i) up->Append(Line(i));
  Collector wrong = Always(401);
  Drive(*up, wrong, 20);
  up->FlushWarnings();
  EXPECT_GE(log.Count("http://127.0.0.1:9/events?token=***"), 1);
  EXPECT_EQ(log.Count("hunter2"), 0);
}

TEST_F(EventUploaderTest, AFullQueueWarnsOnceAMinuteWithTheCount) {
  auto o = Options();
  o.capacity = 4;
  auto up = Open(o);
  // 2,004 events in 30 s, stored a few at a time: one line now...
  for (int i = 0; i < 2004; ++i) {
    up->Append(Line(i));
    if (i % 6 == 5) {
      up->Persist(now);
      up->Tick(now);
      now += std::chrono::milliseconds(90);
    }
  }
  up->Persist(now);
  EXPECT_EQ(log.Count("queue full"), 1);
  EXPECT_EQ(up->GetStats().overflowed, 2000u);
  // ...and one summary with the rest when the minute is over.
  now += std::chrono::seconds(31);
  up->Tick(now);
  ASSERT_EQ(log.Count("queue full"), 2);
  EXPECT_EQ(log.Count("dropped 1998 more of the oldest events in the last minute (2000 dropped so far)"), 1);
  up->Tick(now + std::chrono::minutes(5));
  EXPECT_EQ(log.Count("queue full"), 2);
  EXPECT_EQ(up->GetStats().queued, 4u);
}

TEST_F(EventUploaderTest, ManyRefusedLinesAreNamedAFewAMinuteAndCountedAfterwards) {
  auto o = Options(50);
  o.refusalLinesPerMinute = 3;
  auto up = Open(o);
  for (int i = 0; i < 20; ++i) up->Append(Line(i, true));
  Collector collector = Strict(400, "bad line");
  Drive(*up, collector);
  EXPECT_EQ(up->GetStats().refused, 20u);
  EXPECT_EQ(log.Count("refused event"), 3);
  up->FlushWarnings();
  EXPECT_EQ(log.Count("refused 17 more events in the last minute"), 1);
}

TEST_F(EventUploaderTest, LinesStayInMemoryUntilPersistAndOnDiskUntilAccepted) {
  auto up = Open(Options());
  up->Append(Line(0));
  up->Append(Line(1));
  EXPECT_EQ(up->GetStats().buffered, 2u);
  EXPECT_FALSE(up->NextRequest(now));  // nothing on disk yet
  ASSERT_TRUE(up->Persist(now));
  EXPECT_EQ(up->GetStats().persisted, 2u);
  auto request = up->NextRequest(now);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->body, Line(0) + "\n" + Line(1) + "\n");
  EXPECT_EQ(request->contentType, "application/x-ndjson");
  EXPECT_FALSE(up->NextRequest(now));  // one at a time
  // Events logged while the upload is on its way reach the disk at once.
  up->Append(Line(2));
  ASSERT_TRUE(up->Persist(now));
  EXPECT_EQ(up->GetStats().queued, 3u);
  HttpResponse ok;
  ok.status = 204;
  up->OnResponse(ok, now);
  EXPECT_EQ(up->GetStats().queued, 1u);
  EXPECT_EQ(up->GetStats().delivered, 2u);
}

}  // namespace
