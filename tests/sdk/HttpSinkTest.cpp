/*
 * Runs HttpSink against a collector on the loopback address and checks which lines are delivered,
 * kept or dropped when the collector answers, fails, refuses or is not there. Lines given to Send
 * wait in an SQLite queue file until an upload thread has posted them in batches, so the tests
 * wait on the sink's counters with Eventually before they compare what arrived. The last tests use
 * EventQueue alone for its size limit and its error on a broken file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/desktop/curl/CurlTransport.h"
#include "engine/sdk/EventQueue.h"
#include "engine/sdk/HttpSink.h"
#include "tests/TestFolder.h"
#include "tests/sdk/Eventually.h"
#include "tests/sdk/LocalCollector.h"

using namespace eng;

namespace {

struct HttpSinkTest : ::testing::Test {
  TestFolder folder{"http"};
  std::filesystem::path dir = folder.path();
  // Sinks hold a pointer to this log; as a fixture member it outlives the sinks that are locals of
  // a test body.
  LogSink log;
  void SetUp() override { log.SetEcho(false); }

  std::unique_ptr<HttpSink> Sink(const std::string& url, std::size_t batch = 10) {
    HttpSinkOptions o;
    o.url = url;
    // The path is the same for each sink of a test, so a later sink finds the rows that an earlier
    // one left.
    o.queuePath = (dir / "analytics-queue.sqlite3").string();
    o.batchSize = batch;
    o.backoff.baseSeconds = 0.002;  // no test sits out a real back-off
    o.backoff.maxSeconds = 0.02;
    o.log = &log;
    o.seed = 7;
    o.transport = &MakeCurlTransport;
    auto sink = std::make_unique<HttpSink>();
    std::string err;
    EXPECT_TRUE(sink->Start(o, err)) << err;
    return sink;
  }
  // Lines(2, "old") gives the ids old0 and old1; distinct ids let a test notice a line that is
  // lost or out of place.
  static std::vector<std::string> Lines(int n, const std::string& tag = "e") {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(R"({"event_id":")" + tag + std::to_string(i) + R"("})");
    return out;
  }
  static int FreePort() {
    // The system picks the port and the probe stops listening on return, so connections to it fail
    // until a test starts a collector there.
    LocalCollector probe;
    return probe.Port();
  }
};

TEST_F(HttpSinkTest, DeliversEveryLineInOrderAsNdjsonBatches) {
  LocalCollector collector;
  auto sink = Sink(collector.Url());
  // More than two batches of ten, so the order has to hold from one request to the next as well as
  // within one.
  auto sent = Lines(25);
  for (auto& l : sent) sink->Send(l);
  ASSERT_TRUE(Eventually([&] { return sink->GetStats().delivered == 25; }));
  EXPECT_EQ(collector.Lines(), sent);
  EXPECT_EQ(collector.LastContentType(), "application/x-ndjson");
  EXPECT_EQ(sink->GetStats().queued, 0u);
}

TEST_F(HttpSinkTest, CollectorDownThenUpLosesNothing) {
  int port = FreePort();
  auto sink = Sink("http://127.0.0.1:" + std::to_string(port) + "/events");
  auto sent = Lines(30);
  for (auto& l : sent) sink->Send(l);
  ASSERT_TRUE(Eventually([&] { return sink->GetStats().failures >= 3; }));
  EXPECT_EQ(sink->GetStats().queued, 30u);
  LocalCollector collector(port);
  // Port() stays 0 when the bind fails, so this stops the test at once if the port was taken
  // meanwhile.
  ASSERT_EQ(collector.Port(), port);
  ASSERT_TRUE(Eventually([&] { return sink->GetStats().delivered >= 30; }));
  auto got = collector.Lines();
  // Compared as sets because this test is about loss: a line that arrived twice or in another
  // order is accepted.
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), std::set<std::string>(sent.begin(), sent.end()));
  EXPECT_GE(log.Count("failed"), 1);
}

TEST_F(HttpSinkTest, ServerErrorsAreRetriedAndRefusedBatchesAreSplit) {
  struct Case {
    int status;
    std::uint64_t delivered, refused, failures;
  };
  // Two refusals in a row split the batch twice; the collector then takes
  // every half, so nothing is dropped.
  for (Case c : {Case{500, 10, 0, 2}, Case{429, 10, 0, 2}, Case{503, 10, 0, 2}, Case{400, 10, 0, 0},
                 Case{413, 10, 0, 0}, Case{422, 10, 0, 0}}) {
    SCOPED_TRACE(c.status);
    // Each case starts with an empty queue, so its counts come from its own ten lines.
    std::filesystem::remove(dir / "analytics-queue.sqlite3");
    LocalCollector collector;
    // The next two requests get this status and later ones 200. A 500 therefore counts two
    // failures before the lines are delivered, while a 400 leads to splitting and counts none.
    collector.Answer(c.status, 2);
    // Queued before the sink starts, so the ten lines leave as one batch
    // however the upload thread is scheduled.
    {
      // The inner scope ends this queue before the sink opens the same file.
      EventQueue q;
      std::string err;
      std::size_t dropped = 0;
      ASSERT_TRUE(q.Open((dir / "analytics-queue.sqlite3").string(), err)) << err;
      ASSERT_TRUE(q.Push(Lines(10), dropped));
    }
    auto sink = Sink(collector.Url(), 10);
    // Wait for the outcome itself: a batch in flight no longer counts as queued.
    ASSERT_TRUE(Eventually([&] {
      auto now = sink->GetStats();
      // Either outcome ends the wait, so a line dropped by mistake fails the checks below instead
      // of running into the deadline.
      return now.delivered + now.refused == 10 && now.queued == 0;
    }));
    auto s = sink->GetStats();
    EXPECT_EQ(s.delivered, c.delivered);
    EXPECT_EQ(s.refused, c.refused);
    EXPECT_EQ(s.failures, c.failures);
  }
  // The log is shared by all the cases above, so this covers every one of them.
  EXPECT_EQ(log.Count("refused"), 0);
}

TEST_F(HttpSinkTest, QueueLeftByAnEarlierRunIsSentAtTheNextStart) {
  int port = FreePort();
  {
    auto sink = Sink("http://127.0.0.1:" + std::to_string(port) + "/events");
    for (auto& l : Lines(5, "old")) sink->Send(l);
    // Nobody listens on the port, so flushing cannot deliver; the lines must stay in the file when
    // this sink is destroyed.
    sink->Flush(10.0);
    EXPECT_EQ(sink->GetStats().queued, 5u);
  }
  // Started only after the first sink is gone, so whatever arrives was sent by the second one.
  LocalCollector collector(port);
  auto sink = Sink(collector.Url());
  ASSERT_TRUE(Eventually([&] { return sink->GetStats().delivered == 5; }));
  EXPECT_EQ(collector.Lines(), Lines(5, "old"));
}

TEST_F(HttpSinkTest, ADatabaseThatCannotParseOneLineLosesOnlyThatLine) {
  // A strict database fails the whole request with a 500 for one bad line.
  LocalCollector collector;
  collector.Judge([](const std::string& body) -> std::pair<int, std::string> {
    if (body.find("oops") != std::string::npos)
      return {500, "Code: 27, e.displayText() = DB::Exception: Cannot parse input: expected , before: oops\n"};
    return {200, ""};
  });
  auto sent = Lines(20);
  // Any batch with this line is answered 500, so the sink has to narrow it down until the line
  // stands alone; the 19 others still get through.
  sent[13] = R"({"event_id":"e13","game_time":"oops"})";
  auto sink = Sink(collector.Url(), 10);
  for (auto& l : sent) sink->Send(l);
  ASSERT_TRUE(Eventually([&] {
    auto s = sink->GetStats();
    return s.delivered + s.refused == 20 && s.queued == 0;
  }));
  EXPECT_EQ(sink->GetStats().refused, 1u);
  // With the bad line taken out, the rest must match in order, even though its neighbours were
  // sent again in smaller pieces.
  sent.erase(sent.begin() + 13);
  EXPECT_EQ(collector.Lines(), sent);
  EXPECT_EQ(log.Count("refused event e13 (HTTP 500: Code: 27, e.displayText() = DB::Exception: Cannot parse input"), 1);
}

TEST_F(HttpSinkTest, AWrongAddressKeepsEveryEventAndWarns) {
  LocalCollector collector;
  // Without a count this answer holds for practically every request, until the test sets another
  // one.
  collector.Answer(404);
  auto sink = Sink(collector.Url());
  auto sent = Lines(15);
  for (auto& l : sent) sink->Send(l);
  ASSERT_TRUE(Eventually([&] { return sink->GetStats().failures >= 3; }));
  EXPECT_EQ(sink->GetStats().queued, 15u);
  // A 404 speaks against the address and not the lines, so it counts as a failure to retry and
  // nothing is given up.
  EXPECT_EQ(sink->GetStats().refused, 0u);
  EXPECT_EQ(log.Count("answered HTTP 404"), 1);  // once a minute, not once a try
  EXPECT_GE(log.Count("check the address"), 1);
  collector.Answer(200, 0);  // the address is mended
  ASSERT_TRUE(Eventually([&] { return sink->GetStats().delivered == 15; }));
  EXPECT_EQ(collector.Lines(), sent);
}

TEST_F(HttpSinkTest, StartRejectsAnAddressThatIsNotHttp) {
  HttpSinkOptions o;
  // libcurl can also handle file URLs, so the scheme has to be checked before any upload starts.
  o.url = "file:///etc/passwd";
  o.queuePath = (dir / "q.sqlite3").string();
  o.transport = &MakeCurlTransport;
  HttpSink sink;
  std::string err;
  EXPECT_FALSE(sink.Start(o, err));
  EXPECT_NE(err.find("file:///etc/passwd"), std::string::npos);
}

TEST(EventQueueTest, FullQueueDropsTheOldestFirst) {
  auto path = std::filesystem::temp_directory_path() / ("burrow-queue-" + std::to_string(::getpid()) + ".sqlite3");
  std::filesystem::remove(path);
  {
    EventQueue q(3);
    std::string err;
    ASSERT_TRUE(q.Open(path.string(), err)) << err;
    std::size_t dropped = 0;
    ASSERT_TRUE(q.Push({"a", "b"}, dropped));
    EXPECT_EQ(dropped, 0u);
    ASSERT_TRUE(q.Push({"c", "d", "e"}, dropped));
    // Two stored and three new lines make five for three places, so a and b go and c, d and e
    // stay.
    EXPECT_EQ(dropped, 2u);
    auto rows = q.Peek(10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].second, "c");
    EXPECT_EQ(rows[2].second, "e");
    // The bound is included: removing up to d takes c and d and leaves only e.
    q.RemoveUpTo(rows[1].first);
    EXPECT_EQ(q.Size(), 1u);
  }
  std::filesystem::remove(path);
}

TEST(EventQueueTest, ABrokenQueueFileIsAnErrorNamingIt) {
  auto path = std::filesystem::temp_directory_path() / ("burrow-badqueue-" + std::to_string(::getpid()));
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("this is not a database, just some text that is long enough to be read as a header", f);
  std::fclose(f);
  EventQueue q;
  std::string err;
  EXPECT_FALSE(q.Open(path.string(), err));
  // The message must name the path, so that a reader of the log knows which file is broken.
  EXPECT_NE(err.find(path.string()), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
