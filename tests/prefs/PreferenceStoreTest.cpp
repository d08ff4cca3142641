#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using eng::PreferenceStore;
using Status = PreferenceStore::OpenStatus;

namespace {

struct StoreDir : ::testing::Test {
  fs::path dir;
  std::string path;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("burrow-prefs-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.sqlite3").string();
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.sqlite3.broken-", 0) == 0) out.push_back(e.path());
    return out;
  }
};

TEST_F(StoreDir, KeepsIntegersUnderCaseSensitiveKeysAcrossReopen) {
  auto open = [&] {
    auto s = std::make_unique<PreferenceStore>();
    std::string msg;
    EXPECT_EQ(s->Open(path, msg), Status::Ok) << msg;
    return s;
  };
  auto s = open();
  EXPECT_FALSE(s->HasKey("Food"));
  EXPECT_EQ(s->GetInt("Food", 0), 0);
  EXPECT_EQ(s->GetInt("Food", 7), 7);
  s->SetInt("Food", 3);
  s->SetInt("food", 9);
  s->SetInt("Max", INT_MAX);
  s->SetInt("Min", INT_MIN);
  s->SetInt("Food", 4);  // overwrite
  s->SetInt("it's \"quoted\"; DROP TABLE prefs;--", 1);
  s.reset();
  s = open();
  EXPECT_EQ(s->GetInt("Food"), 4);
  EXPECT_EQ(s->GetInt("food"), 9);
  EXPECT_EQ(s->GetInt("Max"), INT_MAX);
  EXPECT_EQ(s->GetInt("Min"), INT_MIN);
  EXPECT_EQ(s->GetInt("it's \"quoted\"; DROP TABLE prefs;--"), 1);
  s->DeleteAll();
  EXPECT_TRUE(s->All().empty());
  s.reset();
  s = open();  // the wipe reached the file too
  EXPECT_TRUE(s->All().empty());
}

TEST_F(StoreDir, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> spoil;
  };
  std::vector<Case> cases{
      {"garbage", [](const std::string& p) { std::ofstream(p) << "this is not a database at all, not even close"; }},
      {"truncated", [](const std::string& p) {
         {
           PreferenceStore s;
           std::string m;
           s.Open(p, m);
           for (int i = 0; i < 500; ++i) s.SetInt("key" + std::to_string(i), i);
         }
         fs::resize_file(p, 1500);
       }}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.spoil(path);
    PreferenceStore s;
    std::string msg;
    auto status = s.Open(path, msg);
    if (std::string(c.what) == "truncated" && status == Status::Ok) continue;  // SQLite may still read it
    ASSERT_EQ(status, Status::Recovered) << msg;
    EXPECT_NE(msg.find("moved aside"), std::string::npos) << msg;
    EXPECT_EQ(Aside().size(), 1u);
    s.SetInt("NewGame", 1);
    EXPECT_EQ(s.GetInt("NewGame"), 1);
  }
}

TEST_F(StoreDir, ASecondRunningInstanceIsRefusedAndNothingIsOverwritten) {
  PreferenceStore mine;
  std::string msg;
  ASSERT_EQ(mine.Open(path, msg), Status::Ok);
  mine.SetInt("first_open", 1);
  pid_t child = fork();
  if (child == 0) {
    PreferenceStore other;
    std::string m;
    auto st = other.Open(path, m);
    if (st == Status::Locked) other.SetInt("first_open", 5);  // must go nowhere
    _exit(st == Status::Locked && m.find(path) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(mine.GetInt("first_open"), 1);
}

TEST_F(StoreDir, AReadOnlyFolderIsAClearErrorNotASilentSuccess) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  PreferenceStore s;
  std::string msg;
  EXPECT_EQ(s.Open(path, msg), Status::ReadOnly);
  EXPECT_FALSE(msg.empty());
}

TEST_F(StoreDir, EveryCompletedWriteSurvivesAKill) {
  std::mt19937 rng(42);
  int expected = 0;  // keys k0..k(expected-1) were reported complete
  for (int round = 0; round < 20; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      PreferenceStore s;
      std::string m;
      if (s.Open(path, m) != Status::Ok && s.Open(path, m) != Status::Ok) _exit(3);
      for (int i = s.GetInt("count", 0);; ++i) {
        s.SetInt("k" + std::to_string(i), i);
        s.SetInt("count", i + 1);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(fds[1]);
    int want = std::uniform_int_distribution<int>(1, 200)(rng);
    int last = -1, got = 0, n;
    while (got < want && read(fds[0], &n, sizeof n) == sizeof n) {
      last = n;
      ++got;
    }
    kill(child, SIGKILL);
    while (read(fds[0], &n, sizeof n) == sizeof n) last = n;  // writes reported before death
    close(fds[0]);
    waitpid(child, nullptr, 0);
    if (last >= 0) expected = last + 1;
    PreferenceStore s;
    std::string msg;
    ASSERT_EQ(s.Open(path, msg), Status::Ok) << "round " << round << ": " << msg;
    for (int i = 0; i < expected; ++i) ASSERT_EQ(s.GetInt("k" + std::to_string(i), -1), i) << "round " << round;
  }
}

}  // namespace
