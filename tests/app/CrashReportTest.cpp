// A crash leaves a report in the data folder, and the next start hears of it once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "Sanitized.h"
#include "engine/platform/CrashReport.h"
#include "engine/core/Log.h"
#include "tests/TestFolder.h"
#include "tests/app/Slurp.h"

namespace fs = std::filesystem;
using eng::CrashReport;
using eng::LogSink;

namespace {

// Eight digits such as 20240131 and the closing zero fit in the 16 bytes. Local time is used
// because the date in a report's file name is compared with it.
std::string LocalDate(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

// Deep enough to run off the end of the stack; the frame keeps the compiler from looping it.
volatile bool gForever = true;
int Bottomless(int depth) {
  volatile char frame[1024];
  frame[0] = char(depth);
  // The volatile flag keeps the compiler from assuming how the recursion goes on, and adding
  // frame[0] after the call leaves work for each level, so the call cannot be turned into a jump
  // that reuses the frame.
  return gForever ? Bottomless(depth + 1) + frame[0] : 0;
}

struct CrashReportTest : ::testing::Test {
  TestFolder folder{"crash"};
  fs::path dir = folder.path();

  // Crashes a child that logged `lines` first; returns how it ended.
  int CrashChild(const std::function<void()>& crash, const std::vector<std::string>& lines) {
    // The crash happens in a forked child, so the signal ends that process while the test lives on
    // to read the report from the shared folder.
    pid_t child = fork();
    if (child == 0) {
      LogSink log;
      log.SetEcho(false);
      for (const auto& l : lines) log.Write(eng::LogLevel::Info, l);
      CrashReport report(dir.string(), log);
      int devnull = ::open("/dev/null", O_WRONLY);
      dup2(devnull, STDERR_FILENO);  // the one line it prints is checked with the real program
      crash();
      // Reached only if the crash function returns. Leaving through _exit keeps the child from
      // running the rest of the tests, and the normal exit status then fails the caller's signal
      // check.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // This is the raw status from waitpid, not an exit code; EndedBy interprets it.
    return status;
  }
};

TEST_F(CrashReportTest, EachFatalSignalLeavesAReportAndEndsTheProcessWithIt) {
  struct Case {
    const char* what;
    int signal;
    std::function<void()> crash;
  };
  std::vector<Case> cases{
      {"invalid memory access", SIGSEGV, [] { raise(SIGSEGV); }},
      {"abort", SIGABRT, [] { std::abort(); }},
      {"arithmetic fault", SIGFPE, [] { raise(SIGFPE); }},
      {"bus error", SIGBUS, [] { raise(SIGBUS); }},
  };
  // The real stack overflow is left out of sanitized builds.
  if (!kSanitized) cases.push_back({"stack overflow", SIGSEGV, [] { Bottomless(0); }});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::time_t before = std::time(nullptr);
    int status = CrashChild(c.crash, {"picked Food", "entered the shelter"});
    EXPECT_TRUE(EndedBy(status, c.signal)) << status;  // handed on, not swallowed

    std::string path = CrashReport::TakeUntold(dir.string());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(CrashReport::TakeUntold(dir.string()), "");  // told once
    std::smatch m;
    std::string name = fs::path(path).filename().string();
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(crash-(\d{8})-\d{6}\.txt)"))) << name;
    // The child may crash just after midnight, so the date before the crash and the date now are
    // both accepted.
    EXPECT_TRUE(m[1] == LocalDate(before) || m[1] == LocalDate(std::time(nullptr))) << name;
    EXPECT_EQ(fs::path(path).parent_path(), dir);

    std::string text = Slurp(path);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // report begins with that line.
    EXPECT_EQ(text.rfind("burrow crashed: signal " + std::to_string(c.signal) + " ", 0), 0u) << text;
    auto trace = text.find("\nbacktrace:\n");
    auto last = text.find("\nlast log lines:\npicked Food\nentered the shelter\n");
    ASSERT_NE(trace, std::string::npos) << text;
    ASSERT_NE(last, std::string::npos) << text;
    // The heading with its two line breaks is 12 characters long, so a distance above 20 means
    // there is text between it and the log lines.
    EXPECT_GT(last - trace, 20u) << "a backtrace has frames";
    // Removed so that the next case starts without this one's report.
    fs::remove(path);
  }
}

TEST_F(CrashReportTest, TheReportKeepsTheLastFortyLinesEachCutToItsWidth) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
  lines.push_back(std::string(1000, 'w'));
  lines.push_back("two\nlines");
  CrashChild([] { raise(SIGSEGV); }, lines);
  std::string text = Slurp(CrashReport::TakeUntold(dir.string()));
  // 16 is the length of "last log lines:" with its line break, so reading starts at the first kept
  // line.
  std::istringstream tail(text.substr(text.find("last log lines:\n") + 16));
  std::vector<std::string> got;
  for (std::string l; std::getline(tail, l);) got.push_back(l);
  ASSERT_EQ(got.size(), std::size_t(LogSink::kRecentLines));
  EXPECT_EQ(got.front(), "line 62");
  EXPECT_EQ(got[got.size() - 2], std::string(LogSink::kRecentWidth, 'w'));
  // A line break inside a message becomes a space, so one message stays one line and the count
  // above holds.
  EXPECT_EQ(got.back(), "two lines");
}

TEST_F(CrashReportTest, AStartWithoutACrashBeforeHearsNothing) {
  EXPECT_EQ(CrashReport::TakeUntold(dir.string()), "");
  // A data folder that does not exist is treated like one without a report.
  EXPECT_EQ(CrashReport::TakeUntold((dir / "missing").string()), "");
}

}  // namespace
