// The analytics answer as the SDK keeps it: nothing is written, queued or
// sent before a yes or after a no; a yes sends from then on and in later
// launches, each line with the install id; a delete empties what the device
// keeps and asks the collector to delete the player's rows.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/platform/desktop/curl/CurlTransport.h"
#include "engine/sdk/AnalyticsHub.h"
#include "engine/sdk/DeleteRequest.h"
#include "engine/sdk/HttpSink.h"
#include "tests/TestFolder.h"
#include "tests/sdk/Eventually.h"
#include "tests/sdk/LocalCollector.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

struct ConsentTest : ::testing::Test {
  TestFolder folder{"consent"};
  fs::path dir = folder.path();
  LocalCollector collector;

  // One launch of the game over the test's data folder.
  std::unique_ptr<AnalyticsHub> Launch(const std::string& sink = "") {
    auto hub = std::make_unique<AnalyticsHub>();
    hub->SetHttpTransportFactory(&MakeCurlTransport);
    std::string warning, err;
    hub->UseConsentFolder(dir.string(), warning);
    EXPECT_EQ(warning, "");
    EXPECT_TRUE(hub->Configure(sink.empty() ? "http:" + collector.Url() : sink, dir.string(), err, warning)) << err;
    return hub;
  }
  static void Flush(AnalyticsHub& hub) {
    if (hub.Http()) {
      ASSERT_TRUE(Eventually([&] { return hub.Http()->GetStats().queued == 0; }));
    }
    hub.Flush(5);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& line : collector.Seen())
      if (auto j = nlohmann::json::parse(line, nullptr, false); j.contains("name")) names.push_back(j["name"]);
    return names;
  }
  bool Exists(const char* file) const { return fs::exists(dir / file); }
  std::uintmax_t Size(const char* file) const { return fs::file_size(dir / file); }
};

TEST_F(ConsentTest, NothingIsWrittenQueuedOrSentWithoutAYes) {
  struct Case {
    const char* what;
    std::function<void(AnalyticsHub&)> answer;
  };
  const Case cases[] = {
      {"no answer yet", [](AnalyticsHub&) {}},
      {"no", [](AnalyticsHub& h) { h.Answer(ConsentAnswer::No); }},
      {"a run's own no", [](AnalyticsHub& h) { h.OverrideConsent(ConsentAnswer::No); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    for (std::string sink : {"http:" + collector.Url(), std::string("file"), std::string("memory")}) {
      auto hub = Launch(sink);
      c.answer(*hub);
      hub->LogEvent("StarApp", {{"App is started", "NO_VALUE"}});
      hub->Flush(1);
      EXPECT_EQ(hub->Events().size(), 1u) << "the record still sees every event";
      EXPECT_EQ(hub->SinkName(), "off");
      EXPECT_EQ(hub->Memory(), nullptr);
    }
    EXPECT_EQ(collector.Requests(), 0);
    EXPECT_FALSE(Exists(AnalyticsHub::kQueueFile));
    EXPECT_FALSE(Exists(AnalyticsHub::kEventsFile));
    EXPECT_FALSE(Exists(ConsentRecord::kInstallIdFile));
  }
}

TEST_F(ConsentTest, AYesSendsFromThenOnAndInLaterLaunchesUnderOneInstallId) {
  std::string id;
  {
    auto hub = Launch();
    hub->LogEvent("before", {});
    hub->Answer(ConsentAnswer::Yes);
    hub->LogEvent("after", {{"p", "v"}});
    Flush(*hub);
    ASSERT_EQ(collector.Lines().size(), 1u);
    auto line = nlohmann::json::parse(collector.Lines()[0]);
    id = line.value("install_id", "");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(line["params"], nlohmann::json::parse(R"([["p","v"]])")) << "a line field, never a parameter";
  }
  auto later = Launch();
  EXPECT_EQ(later->Consent(), ConsentAnswer::Yes);
  later->LogEvent("next launch", {});
  Flush(*later);
  EXPECT_EQ(Names(), (std::vector<std::string>{"after", "next launch"}));
  EXPECT_EQ(nlohmann::json::parse(collector.Lines().back())["install_id"], id);
}

TEST_F(ConsentTest, ANoAfterAYesDropsWhatIsStillQueuedAndSendsNothingMore) {
  auto hub = Launch();
  hub->Answer(ConsentAnswer::Yes);
  collector.Hang();  // the first batch never gets an answer: the rest stay queued
  hub->LogEvent("first", {});
  ASSERT_TRUE(Eventually([&] { return collector.Seen().size() == 1; }));
  for (int i = 0; i < 5; ++i) hub->LogEvent("queued", {});
  ASSERT_TRUE(Eventually([&] { return hub->Http()->GetStats().persisted == 6; }));
  hub->Answer(ConsentAnswer::No);
  collector.Release();
  hub->LogEvent("after the no", {});
  ASSERT_TRUE(Eventually([&] { return !Exists(AnalyticsHub::kQueueFile); }));
  hub.reset();
  auto later = Launch();
  later->LogEvent("next launch", {});
  later->Flush(1);
  later.reset();
  EXPECT_EQ(Names(), std::vector<std::string>{"first"});
  EXPECT_TRUE(collector.Lines().empty());
  EXPECT_FALSE(Exists(AnalyticsHub::kQueueFile));
}

TEST_F(ConsentTest, DeleteEmptiesTheDeviceAndAsksTheCollectorUntilItConfirms) {
  {
    auto file = Launch("file");
    file->Answer(ConsentAnswer::Yes);
    file->LogEvent("kept in the file", {});
  }
  ASSERT_GT(Size(AnalyticsHub::kEventsFile), 0u);
  auto hub = Launch();
  collector.Hang();
  hub->LogEvent("queued", {});
  ASSERT_TRUE(Eventually([&] { return collector.Seen().size() == 1; }));  // on its way, never answered
  std::string id;
  {
    std::ifstream in(dir / ConsentRecord::kInstallIdFile);
    in >> id;
  }
  collector.Answer(503);  // before the release: a retry is never taken
  collector.Release();
  hub->DeleteData();
  EXPECT_EQ(hub->Consent(), ConsentAnswer::No);
  EXPECT_EQ(Size(AnalyticsHub::kEventsFile), 0u);
  EXPECT_FALSE(Exists(ConsentRecord::kInstallIdFile));
  EXPECT_TRUE(Eventually([&] { return !Exists(AnalyticsHub::kQueueFile); }));
  ASSERT_TRUE(Eventually([&] {
    hub->Pump();
    return hub->Deletion().state != DataDeletion::State::Working;
  }));
  EXPECT_EQ(hub->Deletion().state, DataDeletion::State::Failed);
  EXPECT_NE(hub->Deletion().detail.find("HTTP 503"), std::string::npos) << hub->Deletion().detail;

  // The id waits for the collector's word, across launches.
  hub.reset();
  hub = Launch();
  collector.Judge([](const std::string& body) -> std::pair<int, std::string> {
    return {200, body.find("install_id") != std::string::npos ? R"({"deleted": true})" : ""};
  });
  hub->DeleteData();
  ASSERT_TRUE(Eventually([&] {
    hub->Pump();
    return hub->Deletion().state != DataDeletion::State::Working;
  }));
  EXPECT_EQ(hub->Deletion().state, DataDeletion::State::Deleted);
  EXPECT_EQ(collector.Paths().back(), "/delete");
  EXPECT_EQ(nlohmann::json::parse(collector.Seen().back()), nlohmann::json({{"install_id", id}}));
  hub->DeleteData();  // nothing left to ask for
  EXPECT_EQ(hub->Deletion().state, DataDeletion::State::LocalOnly);
  hub->LogEvent("after the delete", {});
  hub.reset();
  EXPECT_EQ(Names(), std::vector<std::string>{"queued"});
  for (auto& line : collector.Lines())
    EXPECT_EQ(line.find("\"name\""), std::string::npos) << "never answered: " << line;
}

// A blocking transport whose post hangs until the test lets it go, deaf to
// an abort meanwhile: a network call that is slow to notice one.
class StuckTransport : public HttpTransport {
 public:
  struct Control {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> bodies;
    bool inPost = false;
    bool released = false;
    bool aborted = false;
    void Release() {
      {
        std::lock_guard lock(mutex);
        released = true;
      }
      changed.notify_all();
    }
    bool Hanging() {
      std::lock_guard lock(mutex);
      return inPost;
    }
  };
  explicit StuckTransport(std::shared_ptr<Control> control) : mControl(std::move(control)) {}
  bool Blocking() const override { return true; }
  void Abort() override {
    std::lock_guard lock(mControl->mutex);
    mControl->aborted = true;
  }
  void Post(HttpRequest request, Done done) override {
    {
      std::unique_lock lock(mControl->mutex);
      if (mControl->aborted) {
        lock.unlock();
        done(Aborted());
        return;
      }
      mControl->bodies.push_back(request.body);
      mControl->inPost = true;
      mControl->changed.notify_all();
      // The deadline only ends a test that would hang.
      mControl->changed.wait_for(lock, std::chrono::seconds(120), [&] { return mControl->released; });
      mControl->inPost = false;
    }
    done(Aborted());
  }

 private:
  static HttpResponse Aborted() {
    HttpResponse r;
    r.error = "aborted";
    return r;
  }
  std::shared_ptr<Control> mControl;
};

TEST_F(ConsentTest, ANoWhileAnUploadHangsReturnsAtOnceAndNothingIsPostedAfterIt) {
  auto control = std::make_shared<StuckTransport::Control>();
  auto hub = std::make_unique<AnalyticsHub>();
  hub->SetHttpTransportFactory([control] { return std::make_unique<StuckTransport>(control); });
  std::string warning, err;
  hub->UseConsentFolder(dir.string(), warning);
  ASSERT_TRUE(hub->Configure("http:" + collector.Url(), dir.string(), err, warning)) << err;
  hub->Answer(ConsentAnswer::Yes);
  hub->LogEvent("first", {});
  ASSERT_TRUE(Eventually([&] { return control->Hanging(); }));
  for (int i = 0; i < 5; ++i) hub->LogEvent("queued", {});
  ASSERT_TRUE(Eventually([&] { return hub->Http()->GetStats().persisted == 6; }));

  hub->Answer(ConsentAnswer::No);
  EXPECT_TRUE(control->Hanging()) << "the no waited for the upload to end";
  hub->LogEvent("after the no", {});
  control->Release();
  ASSERT_TRUE(Eventually([&] { return !Exists(AnalyticsHub::kQueueFile); }));
  hub.reset();
  std::lock_guard lock(control->mutex);
  ASSERT_EQ(control->bodies.size(), 1u);
  EXPECT_NE(control->bodies[0].find("\"first\""), std::string::npos);
}

TEST_F(ConsentTest, AnIdTheCollectorTookIsNeverAskedForAgain) {
  struct Case {
    int status;
    const char* body;
    DataDeletion::State state;
    bool takenOver;
  };
  const Case cases[] = {
      {200, R"({"deleted": true})", DataDeletion::State::Deleted, true},
      {202, R"({"deleted": false, "pending": true, "error": "kept"})", DataDeletion::State::Pending, true},
      {202, "", DataDeletion::State::Failed, false},
      {200, R"({"deleted": false, "pending": true})", DataDeletion::State::Failed, false},
      {503, R"({"deleted": false, "pending": true})", DataDeletion::State::Failed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    fs::remove_all(dir);
    auto hub = Launch();
    hub->Answer(ConsentAnswer::Yes);  // makes the install id
    collector.Judge([&](const std::string&) { return std::pair<int, std::string>{c.status, c.body}; });
    auto settle = [&] {
      return Eventually([&] {
        hub->Pump();
        return hub->Deletion().state != DataDeletion::State::Working;
      });
    };
    hub->DeleteData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(hub->Deletion().state, c.state) << hub->Deletion().detail;
    int asked = collector.Requests();
    hub.reset();
    hub = Launch();
    hub->DeleteData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(collector.Requests(), c.takenOver ? asked : asked + 1);
  }
}

TEST_F(ConsentTest, ARecordThatCannotBeReadCountsAsNoAnswerAndIsLeftAsItIs) {
  for (std::string text : {"{not json", R"({"answer": "maybe"})", "[\"yes\"]", ""}) {
    SCOPED_TRACE(text);
    std::ofstream(dir / ConsentRecord::kAnswerFile) << text;
    AnalyticsHub hub;
    std::string warning;
    hub.UseConsentFolder(dir.string(), warning);
    EXPECT_EQ(hub.Consent(), ConsentAnswer::None);
    EXPECT_NE(warning.find(ConsentRecord::kAnswerFile), std::string::npos) << warning;
    EXPECT_NE(warning.find("nothing is sent"), std::string::npos) << warning;
    std::ifstream in(dir / ConsentRecord::kAnswerFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  }
}

TEST(DeleteRequestTest, TheDeleteAddressSitsBesideTheSinks) {
  struct Case {
    const char* sink;
    const char* want;
  };
  for (const Case& c : {Case{"http://h:1/events", "http://h:1/delete"}, Case{"http://h:1/", "http://h:1/delete"},
                        Case{"https://h", "https://h/delete"}, Case{"https://h/a/b?x=/y#z", "https://h/a/delete"}})
    EXPECT_EQ(DeleteRequest::DeleteUrl(c.sink), c.want) << c.sink;
}

}  // namespace
