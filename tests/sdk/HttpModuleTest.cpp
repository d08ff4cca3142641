/*
 * Checks how the HTTP client is found and loaded as a shared library while the program runs.
 * CandidatesFor turns the program's path into places to look, and Factory turns such a list into a
 * function that makes a transport, which the analytics hub is given before it is configured.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/desktop/HttpModule.h"
#include "engine/sdk/AnalyticsHub.h"
#include "tests/TestFolder.h"
#include "tests/sdk/LocalCollector.h"

using namespace eng;

namespace {

struct HttpModuleTest : ::testing::Test {
  TestFolder folder{"module"};
  std::filesystem::path dir = folder.path();
};

// A program without its HTTP module plays on with analytics off and says why in one line.
TEST_F(HttpModuleTest, AModuleThatDoesNotLoadLeavesAnalyticsOff) {
  std::string notModule = (dir / "libburrow_http.so").string();
  // The file exists but is no library, so this case gets past the search and fails in loading.
  std::ofstream(notModule) << "not a shared object";
  struct Case {
    std::string what;
    std::vector<std::string> candidates;
    std::string mention;
  };
  const Case cases[] = {
      {"nowhere", {(dir / "lib" / "libburrow_http.so").string()}, "is missing (looked for " + dir.string()},
      {"no place to look", {}, "looked for no file"},
      {"a text file", {notModule}, "cannot load the HTTP client " + notModule},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnalyticsHub hub;
    hub.OverrideConsent(ConsentAnswer::Yes);
    hub.SetHttpTransportFactory(HttpModule::Factory(c.candidates));
    std::string err, warning;
    // A missing module counts as a warning, so Configure still succeeds and leaves err for real
    // mistakes.
    EXPECT_TRUE(hub.Configure("http:http://127.0.0.1:9/e", (dir / "data").string(), err, warning)) << err;
    EXPECT_NE(warning.find(c.mention), std::string::npos) << warning;
    EXPECT_NE(warning.find("analytics are off for this run"), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(hub.SinkName(), "off");
    // The hub goes on recording events even though no sink takes them.
    hub.LogEvent("still", {});
    EXPECT_EQ(hub.Events().size(), 1u);
  }
}

TEST_F(HttpModuleTest, TheFirstCandidateThatExistsIsTheOneThatPosts) {
  LocalCollector collector;
  auto make = HttpModule::Factory({(dir / "absent" / "libburrow_http.so").string(), BURROW_HTTP_MODULE});
  auto transport = make();
  ASSERT_TRUE(transport);
  EXPECT_EQ(transport->Unavailable(), "");
  HttpResponse answer;
  // The callback fills a local that is read on the next line, so Post must finish the request
  // before it returns.
  transport->Post({collector.Url(), "{\"event_id\":\"m1\"}\n", "application/x-ndjson"},
                  [&](HttpResponse r) { answer = std::move(r); });
  EXPECT_EQ(answer.status, 200) << answer.error;
  EXPECT_EQ(collector.Lines(), std::vector<std::string>{"{\"event_id\":\"m1\"}"});
}

TEST(HttpModulePlaces, TheModuleIsLookedForBesideTheProgramThenInTheInstallsLibraryFolder) {
  auto places = HttpModule::CandidatesFor("/opt/burrow/bin/burrow");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], "/opt/burrow/bin/libburrow_http.so");
  // Only the start and end are checked, which leaves the library folder's own name open.
  EXPECT_EQ(places[1].rfind("/opt/burrow/", 0), 0u) << places[1];
  EXPECT_NE(places[1].find("/burrow/libburrow_http.so"), std::string::npos) << places[1];
  EXPECT_TRUE(HttpModule::CandidatesFor("").empty());
}

}  // namespace
