/*
 * Exercises the preference store on real SQLite files in a temporary folder: reopening, damaged or
 * foreign files, a second process, kills in the middle of writing, oversized values and full
 * disks. Besides the store itself, tests touch the file through plain SQLite and from forked
 * children. Destroying a store closes its file, so inner blocks and reset() mark the point where
 * someone else may open it. FullDiskVfs is declared before the stores that use it, so that it is
 * destroyed after them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>

#include "FullDiskVfs.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;
using eng::PreferenceStore;
using Status = PreferenceStore::OpenStatus;

namespace {

struct StoreDir : ::testing::Test {
  // Declared first because dir and path are built from it, and members are initialised in order of
  // declaration.
  TestFolder folder{"prefs"};
  fs::path dir = folder.path();
  std::string path = (dir / "prefs.sqlite3").string();
  // The sink is a member of this fixture, so the global pointer must be cleared before it is
  // destroyed.
  void TearDown() override { eng::Log::SetCurrent(nullptr); }
  // The store's log lines, kept here instead of stderr.
  eng::LogSink& CaptureLog() {
    log.SetEcho(false);
    eng::Log::SetCurrent(&log);
    return log;
  }
  eng::LogSink log;
  // Runs SQL on a file directly, as another program would.
  static void Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    // On success err stays null, and streaming a null string must be avoided.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }
  // Finds files the store has moved aside. Only the start of the name is compared, because what
  // follows the prefix varies.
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
  // A different default comes back for the same missing key, so the read before it did not store
  // its own default.
  EXPECT_EQ(s->GetInt("Food", 7), 7);
  s->SetInt("Food", 3);
  s->SetInt("food", 9);
  s->SetInt("Max", INT_MAX);
  s->SetInt("Min", INT_MIN);
  s->SetInt("Food", 4);  // overwrite
  // Quotes and SQL inside a key must be kept as plain text and leave the table alone.
  s->SetInt("it's \"quoted\"; DROP TABLE prefs;--", 1);
  // Close first: assigning open() directly would open the new store while the old one still held
  // the file.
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
           // The inner block closes the store, so the file is complete and released before it is
           // cut short.
           PreferenceStore s;
           std::string m;
           s.Open(p, m);
           for (int i = 0; i < 500; ++i) s.SetInt("key" + std::to_string(i), i);
         }
         fs::resize_file(p, 1500);
       }}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the file an earlier case moved aside, so the count of one below belongs to this
    // case.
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
    // Recovery is only useful if the fresh store takes writes straight away.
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
  // The child reports through its exit code, because a failed expectation in it would not reach
  // the parent's test run. _exit also skips destructors, so the child's copy of `mine` is not
  // closed.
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
  // Still 1, so the 5 written through the refused store went nowhere.
  EXPECT_EQ(mine.GetInt("first_open"), 1);
}

TEST_F(StoreDir, AReadOnlyFolderIsAClearErrorNotASilentSuccess) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  // The folder can still be listed and entered, but no file can be created in it.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  PreferenceStore s;
  std::string msg;
  EXPECT_EQ(s.Open(path, msg), Status::ReadOnly);
  EXPECT_FALSE(msg.empty());
}

TEST_F(StoreDir, EveryCompletedWriteSurvivesAKill) {
  // A fixed seed makes each run ask for the same series of write counts.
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
      // A second attempt is made before the child gives up.
      if (s.Open(path, m) != Status::Ok && s.Open(path, m) != Status::Ok) _exit(3);
      // Carries on from the stored count, so the rounds build on one another. A kill between the
      // two writes leaves count at i, and the next round writes the same key with the same value
      // again.
      for (int i = s.GetInt("count", 0);; ++i) {
        s.SetInt("k" + std::to_string(i), i);
        s.SetInt("count", i + 1);
        // Sent only after both SetInt calls have returned, so each number the parent reads stands
        // for a completed write.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    // The parent must drop its own write end, or the draining loop below would wait for ever
    // instead of seeing the end of the pipe.
    close(fds[1]);
    int want = std::uniform_int_distribution<int>(1, 200)(rng);
    int last = -1, got = 0, n;
    // The count is tested first, so the loop does not block on another read once it has enough.
    while (got < want && read(fds[0], &n, sizeof n) == sizeof n) {
      last = n;
      ++got;
    }
    kill(child, SIGKILL);
    while (read(fds[0], &n, sizeof n) == sizeof n) last = n;  // writes reported before death
    close(fds[0]);
    // Waits until the child is really gone, and its hold on the file with it, before opening the
    // store here.
    waitpid(child, nullptr, 0);
    // The numbers start at 0, so a last report of 41 means that 42 keys must exist. With no report
    // this round, the earlier count stands.
    if (last >= 0) expected = last + 1;
    PreferenceStore s;
    std::string msg;
    ASSERT_EQ(s.Open(path, msg), Status::Ok) << "round " << round << ": " << msg;
    // Stored values are 0 or more, so the default of -1 exposes a missing key.
    for (int i = 0; i < expected; ++i) ASSERT_EQ(s.GetInt("k" + std::to_string(i), -1), i) << "round " << round;
  }
}

TEST_F(StoreDir, ADatabaseOfAnotherShapeIsMovedAsideUntouchedAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    const char* sql;
    const char* table;  // what the moved file must still hold
  };
  const Case cases[] = {
      {"another program's tables", "CREATE TABLE scores(id INTEGER, points INTEGER); INSERT INTO scores VALUES(1, 2);",
       "scores"},
      {"a prefs table without our columns", "CREATE TABLE prefs(id INTEGER, name TEXT);", "prefs"},
      {"ours beside another table",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL); CREATE TABLE notes(t TEXT);",
       "notes"},
      {"our columns without a unique key", "CREATE TABLE prefs(key TEXT, value INTEGER);", "prefs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Sql(path, c.sql);
    PreferenceStore s;
    std::string msg;
    ASSERT_EQ(s.Open(path, msg), Status::Recovered) << msg;
    EXPECT_NE(msg.find("not a preference store"), std::string::npos) << msg;
    EXPECT_NE(msg.find("moved aside"), std::string::npos) << msg;
    ASSERT_EQ(Aside().size(), 1u);
    // Read with plain SQLite, to show that the moved file is still a working database with its own
    // table.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Aside()[0].c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name = ?1", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, c.table, -1, SQLITE_STATIC);
    // count(*) gives a row even when nothing matches, so it is the value, not the row, that proves
    // the table is there.
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), 1);
    sqlite3_finalize(q);
    sqlite3_close(db);
    s.SetInt("NewGame", 1);
    EXPECT_EQ(s.GetInt("NewGame"), 1);
  }
}

TEST_F(StoreDir, AStoredValuePastThirtyTwoBitsIsClampedWithOneWarningNamingIt) {
  auto& log = CaptureLog();
  {
    // Opened and closed once just to create the table, which the insert below needs.
    PreferenceStore s;
    std::string msg;
    ASSERT_EQ(s.Open(path, msg), Status::Ok) << msg;
  }
  Sql(path,
      "INSERT INTO prefs VALUES('Food', 99999999999), ('Water', -99999999999), ('Max', 2147483647), ('Seen', 1);");
  PreferenceStore s;
  std::string msg;
  ASSERT_EQ(s.Open(path, msg), Status::Ok) << msg;
  EXPECT_EQ(s.GetInt("Food"), INT_MAX);
  EXPECT_EQ(s.GetInt("Water"), INT_MIN);
  // This value is exactly the upper limit, so it fits and must not be counted among the two
  // warnings.
  EXPECT_EQ(s.GetInt("Max"), INT_MAX);
  EXPECT_EQ(s.GetInt("Seen"), 1);
  EXPECT_EQ(log.Count("'Food' holds 99999999999"), 1);
  EXPECT_EQ(log.Count("'Water' holds -99999999999"), 1);
  EXPECT_EQ(log.Count("outside the 32-bit range"), 2);
}

TEST_F(StoreDir, AFullDiskKeepsValuesReadableTellsOnceAndWritesThemWhenSpaceReturns) {
  auto& log = CaptureLog();
  FullDiskVfs disk;
  {
    PreferenceStore s;
    std::string msg;
    ASSERT_EQ(s.Open(path, msg), Status::Ok) << msg;
    s.SetInt("Old", 5);
    s.SetInt("Food", 1);
    EXPECT_FALSE(s.WritesWaiting());
    EXPECT_EQ(s.TakeNotice(), "");

    disk.SetFull(true);
    s.DeleteAll();  // a new run wipes the store while the disk is full
    // Two hundred failed writes to one key must leave the last value, 199, in memory and cause a
    // single notice and a single log line.
    for (int i = 0; i < 200; ++i) s.SetInt("Food", i);
    s.SetInt("Water", 7);
    EXPECT_TRUE(s.WritesWaiting());
    EXPECT_EQ(s.GetInt("Food"), 199);
    EXPECT_EQ(s.GetInt("Water"), 7);
    // The file still holds Old, since the wipe could not be written, but reads must already follow
    // the wipe.
    EXPECT_FALSE(s.HasKey("Old"));
    std::string notice = s.TakeNotice();
    EXPECT_NE(notice.find("not being saved"), std::string::npos) << notice;
    EXPECT_EQ(s.TakeNotice(), "");  // once, not once per write
    EXPECT_EQ(log.Count("writes failed"), 1);
    EXPECT_FALSE(s.RetryWrites());

    disk.SetFull(false);
    EXPECT_TRUE(s.RetryWrites());
    EXPECT_FALSE(s.WritesWaiting());
    s.SetInt("Later", 3);  // and writing goes on as usual
  }
  PreferenceStore again;
  std::string msg;
  ASSERT_EQ(again.Open(path, msg), Status::Ok) << msg;
  using Pairs = std::vector<std::pair<std::string, int>>;
  // Old is missing, so the delayed wipe reached the file along with the later values. The list
  // comes in key order.
  EXPECT_EQ(again.All(), (Pairs{{"Food", 199}, {"Later", 3}, {"Water", 7}}));
}

TEST_F(StoreDir, ASecondOutageTellsThePlayerAgain) {
  CaptureLog();
  FullDiskVfs disk;
  PreferenceStore s;
  std::string msg;
  ASSERT_EQ(s.Open(path, msg), Status::Ok) << msg;
  // Getting through one outage must arm the notice again, so the second round has to produce its
  // own.
  for (int outage = 0; outage < 2; ++outage) {
    SCOPED_TRACE(outage);
    disk.SetFull(true);
    s.SetInt("Food", outage);
    EXPECT_NE(s.TakeNotice(), "");
    disk.SetFull(false);
    s.RetryWritesNow(0.0);  // what the frame loop calls
    EXPECT_FALSE(s.WritesWaiting());
  }
}

TEST_F(StoreDir, AStartOnAFullDiskPlaysOnWithTheStoredValuesAndSavesWhenSpaceReturns) {
  CaptureLog();
  FullDiskVfs disk;
  {
    PreferenceStore s;
    std::string msg;
    ASSERT_EQ(s.Open(path, msg), Status::Ok) << msg;
    s.SetInt("Food", 3);
    s.SetInt("first_open", 1);
  }
  // Set before the store opens, so opening has to cope with failing writes and still give back the
  // stored values.
  disk.SetFull(true);
  {
    PreferenceStore s;
    std::string msg;
    ASSERT_EQ(s.Open(path, msg), Status::Ok) << msg;
    EXPECT_EQ(s.GetInt("Food"), 3);
    EXPECT_EQ(s.GetInt("first_open"), 1);
    // Nothing has been set on this store yet, so the waiting write comes from opening it.
    EXPECT_TRUE(s.WritesWaiting());
    EXPECT_NE(s.TakeNotice(), "");
    s.SetInt("Food", 4);
    s.SetInt("Water", 2);
    EXPECT_FALSE(s.RetryWrites());
    disk.SetFull(false);
    EXPECT_TRUE(s.RetryWrites());
    s.SetInt("Chair", 1);
  }
  PreferenceStore again;
  std::string msg;
  ASSERT_EQ(again.Open(path, msg), Status::Ok) << msg;
  using Pairs = std::vector<std::pair<std::string, int>>;
  // Food shows the value set during the outage, and first_open survived it untouched. Capitals
  // sort before small letters, which puts first_open last.
  EXPECT_EQ(again.All(), (Pairs{{"Chair", 1}, {"Food", 4}, {"Water", 2}, {"first_open", 1}}));
}

}  // namespace
