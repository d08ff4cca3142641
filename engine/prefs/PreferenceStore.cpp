#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/core/FileStamp.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFile.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// Statement wrapper that finalises itself.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

struct PreferenceStore::Impl {
  sqlite3* db = nullptr;
  Statement upsert;
  Statement clear;
  // Hashed: a read stays as cheap with 100,000 keys as with ten.
  std::unordered_map<std::string, int> cache;
  int lockFd = -1;
  std::string path;
  bool open = false;
  bool reportedWriteError = false;
  // Writes the disk refused: kept here (values in the cache) until a retry stores them.
  bool failing = false;
  bool pendingClear = false;
  std::set<std::string> pending;
  std::chrono::steady_clock::time_point lastRetry;
  std::string notice;   // for the player, once per outage
  bool reopen = false;  // opened on a full disk: the database itself waits to be opened

  ~Impl() { Close(); }

  void CloseDatabase() {
    sqlite3_finalize(upsert.stmt);
    upsert.stmt = nullptr;
    sqlite3_finalize(clear.stmt);
    clear.stmt = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  void Close() {
    CloseDatabase();
    if (lockFd >= 0) close(lockFd);  // releases the lock
    lockFd = -1;
    open = false;
    failing = pendingClear = reportedWriteError = reopen = false;
    pending.clear();
    notice.clear();
  }

  // Opens the database file and reads every key; the error code tells a
  // broken file from other failures.
  int OpenDatabase(const std::string& file, std::string& error) {
    // SQLite makes its journal with the database's own mode.
    if (file != ":memory:") PrivateFile::Create(file);
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      return rc;
    }
    sqlite3_busy_timeout(db, 2000);
    if (file != ":memory:") {
      Statement check;
      rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(check.stmt);
      if (rc != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        return rc == SQLITE_DONE ? SQLITE_CORRUPT : sqlite3_extended_errcode(db) & 0xff;
      }
      std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
      if (verdict != "ok") {
        error = "integrity check: " + verdict;
        return SQLITE_CORRUPT;
      }
    }
    // A readable database of another shape (another program's, or a table
    // without our columns) is no store of ours: the caller moves it aside,
    // untouched, before anything here writes to it.
    if (!ShapeIsOurs()) {
      error = "not a preference store (no table prefs(key, value))";
      return SQLITE_NOTADB;
    }
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";
    char* msg = nullptr;
    rc = sqlite3_exec(db, setup, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
      error = msg ? msg : sqlite3_errstr(rc);
      sqlite3_free(msg);
      return rc;
    }
    Statement read;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &read.stmt, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db,
                              "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, &upsert.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &clear.stmt, nullptr);
    if (rc != SQLITE_OK) {
      error = std::string("not a preference store (") + sqlite3_errmsg(db) + ")";
      return rc == SQLITE_ERROR ? SQLITE_NOTADB : rc;
    }
    return ReadAll(db, read.stmt, file, error);
  }

  int ReadAll(sqlite3* from, sqlite3_stmt* read, const std::string& file, std::string& error) {
    int rc;
    cache.clear();
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
      auto* key = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
      std::string name = key ? key : "";
      std::int64_t stored = sqlite3_column_int64(read, 1);
      int value = int(std::clamp<std::int64_t>(stored, INT32_MIN, INT32_MAX));
      // Narrowing would wrap 99999999999 to 1215752191; the nearest value is what was meant.
      if (value != stored)
        Log::Warning("preference store " + file + ": '" + name + "' holds " + std::to_string(stored) +
                     ", outside the 32-bit range; read as " + std::to_string(value));
      cache[name] = value;
    }
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(from);
      return rc;
    }
    return SQLITE_OK;
  }

  // Reads every key while the disk is full: nothing may be created or written,
  // so the file is read as it stands when a read-only open cannot start.
  void ReadWithoutWriting(const std::string& file) {
    std::string uri = "file:";
    for (char c : file) uri += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
    for (const std::string& name : {file, uri + "?immutable=1"}) {
      sqlite3* ro = nullptr;
      std::string error;
      int rc = sqlite3_open_v2(name.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      Statement read;
      if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(ro, "SELECT key, value FROM prefs", -1, &read.stmt, nullptr);
      if (rc == SQLITE_OK) rc = ReadAll(ro, read.stmt, file, error);
      sqlite3_finalize(read.stmt);
      read.stmt = nullptr;
      sqlite3_close(ro);
      if (rc == SQLITE_OK) return;
    }
    cache.clear();
  }

  // True for an empty database, or one holding only our table with the columns key and value.
  bool ShapeIsOurs() {
    Statement tables;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                       &tables.stmt, nullptr);
    bool ours = false, others = false;
    while (sqlite3_step(tables.stmt) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 0));
      (name == "prefs" ? ours : others) = true;
    }
    if (others) return false;
    if (!ours) return true;
    Statement columns;
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &columns.stmt, nullptr);
    bool key = false, value = false;
    while (sqlite3_step(columns.stmt) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(columns.stmt, 0));
      key = key || name == "key";
      value = value || name == "value";
    }
    return key && value;
  }

  // One statement to its end; false when it did not complete.
  bool Step(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    return ok;
  }

  bool Upsert(const std::string& key, int value) {
    sqlite3_reset(upsert.stmt);
    sqlite3_bind_text(upsert.stmt, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert.stmt, 2, value);
    return Step(upsert.stmt);
  }

  void WriteFailed() { WriteFailed(db ? sqlite3_errmsg(db) : "cannot be opened for writing"); }
  void WriteFailed(const std::string& reason) {
    // The cache keeps every value for this run and the writes wait for space;
    // the player hears of it once, not once per write.
    lastRetry = std::chrono::steady_clock::now();
    if (reportedWriteError) return;
    reportedWriteError = true;
    notice = "Progress is not being saved: " + reason + ". The game goes on and saves it when there is space again.";
    Log::Warning("preference store " + path + ": writes failed (" + reason +
                 "); progress is kept in memory and written when there is space again");
  }

  // The database opens once there is space; what the player has now is what it must hold.
  bool Reopen() {
    auto kept = cache;
    std::string error;
    int rc = OpenDatabase(path, error);
    cache = kept;
    if (rc != SQLITE_OK) {
      CloseDatabase();
      return false;
    }
    reopen = false;
    pendingClear = true;
    for (auto& [key, value] : cache) pending.insert(key);
    return true;
  }

  // Writes what waits, in one transaction so a half-full disk stores all or nothing.
  bool Retry() {
    if (!failing) return true;
    lastRetry = std::chrono::steady_clock::now();
    if (reopen && !Reopen()) return false;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && pendingClear) ok = Step(clear.stmt);
    for (auto it = pending.begin(); ok && it != pending.end(); ++it) ok = Upsert(*it, cache[*it]);
    if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    Log::Info("preference store " + path + ": there is space again; " + std::to_string(pending.size()) +
              " waiting values written");
    pending.clear();
    pendingClear = false;
    failing = false;
    reportedWriteError = false;
    return true;
  }
};

PreferenceStore::PreferenceStore() : mImpl(std::make_unique<Impl>()) {}
PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::IsOpen() const { return mImpl->open; }

void PreferenceStore::OpenInMemory() {
  mImpl->Close();
  std::string error;
  mImpl->path = ":memory:";
  mImpl->OpenDatabase(":memory:", error);
  mImpl->open = true;
}

PreferenceStore::OpenStatus PreferenceStore::Open(const std::string& path, std::string& message) {
  Impl& s = *mImpl;
  s.Close();
  s.path = path;
  std::error_code ec;
  fs::path dir = fs::path(path).parent_path();
  if (!dir.empty()) PrivateFile::MakeFolders(dir, ec);

  // One running instance per store: an advisory lock that dies with the process.
  std::string lockPath = path + ".lock";
  s.lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, PrivateFile::kFileMode);
  if (s.lockFd < 0) {
    int err = errno;
    message = "preference store " + path + ": cannot create its lock file: " + std::strerror(err);
    return err == EACCES || err == EROFS || err == EPERM ? OpenStatus::ReadOnly : OpenStatus::Failed;
  }
  if (flock(s.lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(s.lockFd);
    s.lockFd = -1;
    message = "preference store " + path + " is in use by another running instance of the game";
    return OpenStatus::Locked;
  }
  if (fs::exists(path, ec) && access(path.c_str(), W_OK) != 0) {
    s.Close();
    message = "preference store " + path + " is read-only";
    return OpenStatus::ReadOnly;
  }

  std::string error;
  int rc = s.OpenDatabase(path, error);
  if (rc == SQLITE_OK) {
    s.open = true;
    return OpenStatus::Ok;
  }
  if (rc == SQLITE_FULL || rc == SQLITE_IOERR) {
    // A full disk cannot even start the journal: play on with what the file holds.
    s.CloseDatabase();
    s.ReadWithoutWriting(path);
    s.open = s.failing = s.reopen = true;
    s.WriteFailed(error);
    return OpenStatus::Ok;
  }
  if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM) {
    s.Close();
    message = "preference store " + path + " cannot be written: " + error;
    return OpenStatus::ReadOnly;
  }
  if (rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT) {
    s.Close();
    message = "preference store " + path + ": " + error;
    return OpenStatus::Failed;
  }

  // Not a readable store: keep the file for inspection and start afresh.
  int lockFd = s.lockFd;
  s.lockFd = -1;  // keep holding the lock across the reopen
  s.Close();
  s.lockFd = lockFd;
  std::string aside = path + ".broken-" + FileStamp();
  fs::rename(path, aside, ec);
  if (ec) {
    s.Close();
    message = "preference store " + path + " is broken (" + error + ") and cannot be moved aside: " + ec.message();
    return OpenStatus::Failed;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  std::string again;
  if (s.OpenDatabase(path, again) != SQLITE_OK) {
    s.Close();
    message = "preference store " + path + ": a fresh store could not be started: " + again;
    return OpenStatus::Failed;
  }
  s.open = true;
  message = "preference store " + path + " was unreadable (" + error + "); moved aside as " + aside +
            " and a fresh store started";
  return OpenStatus::Recovered;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = mImpl->cache.find(key);
  return it == mImpl->cache.end() ? defaultValue : it->second;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  Impl& s = *mImpl;
  s.cache[key] = value;
  if (!s.upsert.stmt && !s.reopen) return;
  if (s.failing) {
    s.pending.insert(key);
    if (!s.Retry()) s.WriteFailed();
    return;
  }
  if (s.Upsert(key, value)) return;
  s.failing = true;
  s.pending.insert(key);
  s.WriteFailed();
}

bool PreferenceStore::HasKey(const std::string& key) const { return mImpl->cache.count(key) > 0; }

void PreferenceStore::DeleteAll() {
  Impl& s = *mImpl;
  s.cache.clear();
  if (!s.clear.stmt && !s.reopen) return;
  if (s.failing) {
    s.pending.clear();  // the wipe supersedes every waiting value
    s.pendingClear = true;
    if (!s.Retry()) s.WriteFailed();
    return;
  }
  if (s.Step(s.clear.stmt)) return;
  s.failing = true;
  s.pendingClear = true;
  s.WriteFailed();
}

bool PreferenceStore::WritesWaiting() const { return mImpl->failing; }

bool PreferenceStore::RetryWrites() { return mImpl->Retry(); }

void PreferenceStore::RetryWritesNow(double intervalSeconds) {
  Impl& s = *mImpl;
  if (!s.failing) return;
  if (std::chrono::steady_clock::now() - s.lastRetry < std::chrono::duration<double>(intervalSeconds)) return;
  if (!s.Retry()) s.lastRetry = std::chrono::steady_clock::now();
}

std::string PreferenceStore::TakeNotice() { return std::exchange(mImpl->notice, std::string()); }

std::vector<std::pair<std::string, int>> PreferenceStore::All() const {
  std::vector<std::pair<std::string, int>> all(mImpl->cache.begin(), mImpl->cache.end());
  std::sort(all.begin(), all.end());
  return all;
}

PreferenceStore& Prefs::S() {
  static PreferenceStore fallback;
  if (!sCurrent && !fallback.IsOpen()) fallback.OpenInMemory();
  return sCurrent ? *sCurrent : fallback;
}

}  // namespace eng
