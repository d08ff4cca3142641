/*
 * Checks which addresses Application::OpenURL will open, what it records and logs, and how the
 * opener process is started. The fixture starts a test runtime for each case and empties the
 * static Application record around it, since that record is not part of the runtime object. Two
 * cases install their own AppHost to choose between headless and real launching, and one calls
 * AddressOpener directly to see what the started program receives.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/AppHost.h"
#include "engine/app/Runtime.h"
#include "engine/core/Application.h"
#include "engine/platform/AddressOpener.h"

using namespace eng;

namespace {

const std::string kFlowFixtures = std::string(BURROW_FIXTURES) + "/flow/";

struct OpenAddress : ::testing::Test {
  RuntimeOptions Options() {
    RuntimeOptions o = eng::RuntimeOptions::ForTests();
    return o;
  }
  Runtime rt{Options()};
  void SetUp() override {
    // The record is cleared after Start, so the tests can compare the whole OpenedURLs list and
    // not just its last entry.
    std::string err;
    ASSERT_EQ(rt.Start(err), 0) << err;
    Application::ResetRecord();
  }
  void TearDown() override { Application::ResetRecord(); }
};

TEST_F(OpenAddress, OnlyWebAndStoreAddressesMayBeOpened) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (Case c :
       {Case{"https://example.org/privacy", true}, Case{"http://example.org", true},
        Case{"market://details?id=com.burrow.game", true}, Case{"HTTPS://Example.org/", true},
        Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
        Case{"data:text/html,<script>alert(1)</script>", false}, Case{"; rm -rf ~", false}, Case{"$(reboot)", false},
        Case{"xdg-open https://example.org", false}, Case{"https:example.org", false}, Case{"https://", false},
        Case{"ftp://example.org", false}, Case{"", false}, Case{"https://example.org/\n--help", false}}) {
    EXPECT_EQ(AppHost::IsAllowed(c.url), c.allowed) << c.url;
  }
}

TEST_F(OpenAddress, ARefusedAddressIsRecordedAndLoggedOnOneLine) {
  const std::string url = "javascript:alert(1)\nrm";
  EXPECT_FALSE(Application::OpenURL(url));
  // The record keeps the raw address, line break included; only the log text is escaped, turning
  // the break into the four characters \x0a.
  EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{url});
  EXPECT_EQ(rt.log().Count("OpenURL refused"), 1);
  EXPECT_EQ(rt.log().Count("alert(1)\\x0arm"), 1);
}

TEST_F(OpenAddress, HeadlessAnAllowedAddressIsOnlyRecorded) {
  AppHost host(true, "com.burrow.game");
  host.SetLauncher("/nonexistent/opener");  // would fail loudly if it were started
  Application::SetHost(&host);
  EXPECT_TRUE(Application::OpenURL("https://example.org"));
  EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"https://example.org"});
  // An attempted start of a missing program logs "cannot start", as the last test shows, so a
  // count of zero means no launch was tried.
  EXPECT_EQ(rt.log().Count("cannot start"), 0);
}

TEST_F(OpenAddress, TheOpenerGetsTheAddressAsItsOneArgumentWithNoShellBetween) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("burrow-open-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path out = dir / "args.txt";
  fs::path pwned = dir / "pwned";
  ::setenv("BURROW_ARGS_OUT", out.c_str(), 1);
  // A shell would split this at the space and the semicolon and run either touch, leaving the
  // pwned file behind.
  const std::string url = "https://example.org/a b;touch " + pwned.string() + " $(touch " + pwned.string() + ")";
  std::string error;
  pid_t pid = AddressOpener::Spawn(kFlowFixtures + "record-args.sh", url, error);
  ASSERT_GT(pid, 0) << error;
  int status = 0;
  // The script has to finish before its output is read, or the file could be missing or half
  // written.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + url);
  EXPECT_FALSE(fs::exists(pwned));
  ::unsetenv("BURROW_ARGS_OUT");
  fs::remove_all(dir);
}

TEST_F(OpenAddress, AMissingOpenerIsAnErrorNotASuccess) {
  AppHost host(false, "com.burrow.game");
  host.SetLauncher("burrow-no-such-opener");
  Application::SetHost(&host);
  // This address is on the allowed list, so the false result comes from the failed start and not
  // from a refusal.
  EXPECT_FALSE(Application::OpenURL("https://example.org"));
  EXPECT_EQ(rt.log().Count("OpenURL https://example.org: cannot start burrow-no-such-opener"), 1);
}

}  // namespace
