// The browser's http sink: no thread, run once a frame, over a transport
// that answers in a later frame.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsHub.h"
#include "engine/sdk/PumpedHttpSink.h"

using namespace eng;

namespace {

// Like a browser fetch: Post returns at once; the test answers later.
struct PendingPosts {
  std::deque<std::pair<HttpRequest, HttpTransport::Done>> posts;
  int destroyed = 0;
};

class LaterTransport : public HttpTransport {
 public:
  explicit LaterTransport(PendingPosts& pending) : mPending(pending) {}
  ~LaterTransport() override {
    mPending.posts.clear();  // closed fetches never answer
    ++mPending.destroyed;
  }
  bool Blocking() const override { return false; }
  void Post(HttpRequest request, Done done) override {
    mPending.posts.emplace_back(std::move(request), std::move(done));
  }

 private:
  PendingPosts& mPending;
};

struct PumpedHttpSinkTest : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("burrow-pumped-" + std::to_string(::getpid()));
  PendingPosts pending;
  LogSink log;
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    log.SetEcho(false);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  HttpTransportFactory Factory() {
    return [this] { return std::make_unique<LaterTransport>(pending); };
  }
  static void Answer(std::pair<HttpRequest, HttpTransport::Done>& post, int status) {
    HttpResponse r;
    r.status = status;
    post.second(r);
  }
};

TEST_F(PumpedHttpSinkTest, EachFrameStoresItsEventsAndOneUploadIsOnItsWayAtATime) {
  HttpSinkOptions o;
  o.url = "http://127.0.0.1:9/e";
  o.queuePath = (dir / "analytics-queue.sqlite3").string();
  o.transport = Factory();
  o.contentType = "text/plain";
  o.log = &log;
  o.backoff.baseSeconds = 0;  // a retry is due at the next frame
  auto sink = std::make_unique<PumpedHttpSink>();
  std::string err;
  ASSERT_TRUE(sink->Start(o, err)) << err;

  sink->Send("a");
  sink->Send("b");
  EXPECT_EQ(sink->GetStats().persisted, 0u);  // Send only buffers
  sink->Pump();                               // frame 1
  EXPECT_EQ(sink->GetStats().persisted, 2u);
  ASSERT_EQ(pending.posts.size(), 1u);
  EXPECT_EQ(pending.posts[0].first.body, "a\nb\n");
  EXPECT_EQ(pending.posts[0].first.contentType, "text/plain");

  sink->Send("c");
  sink->Pump();  // frame 2: stored, but the first upload is still on its way
  EXPECT_EQ(sink->GetStats().persisted, 3u);
  EXPECT_EQ(pending.posts.size(), 1u);

  auto first = std::move(pending.posts.front());
  pending.posts.pop_front();
  Answer(first, 503);  // between frames, like a fetch callback
  sink->Pump();        // frame 3: the same lines again, with what came since
  ASSERT_EQ(pending.posts.size(), 1u);
  EXPECT_EQ(pending.posts[0].first.body, "a\nb\nc\n");
  auto second = std::move(pending.posts.front());
  pending.posts.pop_front();
  Answer(second, 200);
  sink->Pump();
  EXPECT_TRUE(pending.posts.empty());
  auto s = sink->GetStats();
  EXPECT_EQ(s.delivered, 3u);
  EXPECT_EQ(s.failures, 1u);
  EXPECT_EQ(s.queued, 0u);

  // Going away with an upload on its way: the transport goes first, so no
  // answer can reach a sink that is gone, and the lines stay queued.
  sink->Send("d");
  sink->Pump();
  ASSERT_EQ(pending.posts.size(), 1u);
  sink.reset();
  EXPECT_EQ(pending.destroyed, 1);
  EventQueue q;
  ASSERT_TRUE(q.Open(o.queuePath, err)) << err;
  EXPECT_EQ(q.Size(), 1u);
}

TEST_F(PumpedHttpSinkTest, TheHubPicksTheFramePumpedSinkForAnAsynchronousTransport) {
  AnalyticsHub hub;
  hub.OverrideConsent(ConsentAnswer::Yes);
  hub.SetHttpTransportFactory(Factory());
  std::string err, warning;
  ASSERT_TRUE(hub.Configure("http:http://127.0.0.1:9/e", dir.string(), err, warning)) << err;
  EXPECT_EQ(hub.SinkName(), "http");
  EXPECT_EQ(hub.Http(), nullptr);  // no threads
  hub.LogEvent("StarApp", {{"App is started", "NO_VALUE"}});
  EXPECT_TRUE(pending.posts.empty());
  hub.Pump();
  ASSERT_EQ(pending.posts.size(), 1u);
  EXPECT_NE(pending.posts[0].first.body.find("\"StarApp\""), std::string::npos);
  EXPECT_EQ(pending.posts[0].first.contentType, "text/plain");  // no CORS preflight in a browser
}

}  // namespace
