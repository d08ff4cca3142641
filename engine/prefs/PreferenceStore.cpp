#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"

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

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

struct PreferenceStore::Impl {
  sqlite3* db = nullptr;
  Statement upsert;
  Statement clear;
  std::map<std::string, int> cache;
  int lockFd = -1;
  std::string path;
  bool open = false;
  bool reportedWriteError = false;

  ~Impl() { Close(); }

  void Close() {
    sqlite3_finalize(upsert.stmt);
    upsert.stmt = nullptr;
    sqlite3_finalize(clear.stmt);
    clear.stmt = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
    if (lockFd >= 0) close(lockFd);  // releases the lock
    lockFd = -1;
    open = false;
  }

  // Opens the database file and reads every key; the error code tells a
  // broken file from other failures.
  int OpenDatabase(const std::string& file, std::string& error) {
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      return rc;
    }
    sqlite3_busy_timeout(db, 2000);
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
    if (file != ":memory:") {
      Statement check;
      sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
      rc = sqlite3_step(check.stmt);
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
    Statement read;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &read.stmt, nullptr);
    if (rc != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return rc;
    }
    cache.clear();
    while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
      auto* key = reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 0));
      cache[key ? key : ""] = int(sqlite3_column_int64(read.stmt, 1));
    }
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return rc;
    }
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &upsert.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &clear.stmt, nullptr);
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    return rc;
  }

  void WriteFailed(const char* what) {
    // The cache keeps the value for this run; one line, not one per write.
    if (reportedWriteError) return;
    reportedWriteError = true;
    Log::Error(std::string("preference store ") + path + ": " + what + " failed: " + sqlite3_errmsg(db));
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
  if (!dir.empty()) fs::create_directories(dir, ec);

  // One running instance per store: an advisory lock that dies with the process.
  std::string lockPath = path + ".lock";
  s.lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
  std::string aside = path + ".broken-" + Timestamp();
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
  if (!s.upsert.stmt) return;
  sqlite3_reset(s.upsert.stmt);
  sqlite3_bind_text(s.upsert.stmt, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(s.upsert.stmt, 2, value);
  if (sqlite3_step(s.upsert.stmt) != SQLITE_DONE) s.WriteFailed("a write");
  sqlite3_reset(s.upsert.stmt);
}

bool PreferenceStore::HasKey(const std::string& key) const { return mImpl->cache.count(key) > 0; }

void PreferenceStore::DeleteAll() {
  Impl& s = *mImpl;
  s.cache.clear();
  if (!s.clear.stmt) return;
  sqlite3_reset(s.clear.stmt);
  if (sqlite3_step(s.clear.stmt) != SQLITE_DONE) s.WriteFailed("deleting every key");
  sqlite3_reset(s.clear.stmt);
}

std::vector<std::pair<std::string, int>> PreferenceStore::All() const {
  return {mImpl->cache.begin(), mImpl->cache.end()};
}

PreferenceStore& Prefs::S() {
  static PreferenceStore fallback;
  if (!sCurrent && !fallback.IsOpen()) fallback.OpenInMemory();
  return sCurrent ? *sCurrent : fallback;
}

}  // namespace eng
