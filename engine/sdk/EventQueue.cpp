/*
 * Stores event lines as rows of one SQLite table, where the rising id is the order of arrival.
 * Opening checks the file before writing to its tables, then counts the rows once; after that
 * Push, Remove and RemoveUpTo adjust the count themselves, and only when SQLite has reported
 * success. Push and Remove each run in one transaction, so a failure leaves table and count as
 * they were. The connection is opened without SQLite's own locking, so callers must take turns, as
 * EventUploader does with mDbMutex.
 */
#include "engine/sdk/EventQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/FileStamp.h"
#include "engine/core/PrivateFile.h"

namespace eng {

namespace {
// Finalizes itself on every way out of a scope. When the SQL does not compile, stmt stays null,
// which callers test or let sqlite3_step turn into an error.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Says whether a code speaks against the file's content rather than access to it. Extended codes
// keep the primary one in the low byte: 266 (SQLITE_IOERR_READ) & 0xff is 10, SQLITE_IOERR, so not
// broken.
bool IsBrokenCode(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT || rc == SQLITE_ERROR ||
         rc == SQLITE_MISMATCH;
}

}  // namespace

EventQueue::EventQueue(std::size_t capacity) : mCapacity(capacity) {}

EventQueue::~EventQueue() { Close(); }

void EventQueue::Close() {
  // Open() may give up while a statement is still alive: close_v2 frees the
  // connection once that statement is finalized instead of leaking it.
  if (mDb) sqlite3_close_v2(mDb);
  mDb = nullptr;
}

bool EventQueue::Open(const std::string& path, std::string& error) {
  Close();
  // The two early failures below leave this false, so OpenOrSetAside does not move a file that
  // merely cannot be opened or written.
  mBroken = false;
  PrivateFile::Create(path);  // SQLite makes its journal with the queue's own mode
  int rc =
      sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = "cannot open the analytics queue " + path + ": " + (mDb ? sqlite3_errmsg(mDb) : "out of memory");
    Close();
    return false;
  }
  if (sqlite3_db_readonly(mDb, "main") == 1) {
    error = "cannot write the analytics queue " + path + ": it is read-only";
    Close();
    return false;
  }
  sqlite3_busy_timeout(mDb, 2000);
  // Callers pass SQLITE_OK as the code when the file itself is not to blame. `why` is already a
  // copy of SQLite's message, which matters because Close frees the connection that owns the text.
  auto fail = [&](int code, const std::string& why) {
    mBroken = IsBrokenCode(code);
    error = "cannot use the analytics queue " + path + ": " + why;
    Close();
    return false;
  };
  {
    // A damaged file can open and still fail later: check it now, before
    // writing to it, so that a file set aside is kept as it was.
    Statement check(mDb, "PRAGMA quick_check");
    rc = check.stmt ? sqlite3_step(check.stmt) : sqlite3_errcode(mDb);
    if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_PERM)
      return fail(SQLITE_OK, sqlite3_errmsg(mDb));
    // SQLITE_DONE means the check gave no verdict at all, which counts as damage; a code such as
    // SQLITE_BUSY fails without marking the file broken.
    if (rc != SQLITE_ROW) return fail(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc, sqlite3_errmsg(mDb));
    auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
    if (!verdict || std::string(verdict) != "ok")
      return fail(SQLITE_CORRUPT, std::string("integrity check: ") + (verdict ? verdict : "no answer"));
  }
  char* message = nullptr;
  // AUTOINCREMENT does not hand out an id again, even after the newest rows are deleted, so ids
  // and ranges the uploader still holds cannot come to mean other lines.
  rc = sqlite3_exec(mDb,
                    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, line TEXT NOT NULL);",
                    nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string why = message ? message : sqlite3_errmsg(mDb);
    sqlite3_free(message);
    if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_IOERR ||
        (rc & 0xff) == SQLITE_PERM)
      return fail(SQLITE_OK, why);
    return fail(rc, why);
  }
  {
    // A table of another shape (an older or foreign file) is no queue either.
    Statement shape(mDb, "SELECT id, line FROM events LIMIT 0");
    if (!shape.stmt) return fail(SQLITE_ERROR, sqlite3_errmsg(mDb));
  }
  Statement count(mDb, "SELECT COUNT(*) FROM events");
  if (sqlite3_step(count.stmt) != SQLITE_ROW) return fail(sqlite3_errcode(mDb), sqlite3_errmsg(mDb));
  mCount = std::size_t(sqlite3_column_int64(count.stmt, 0));
  return true;
}

bool EventQueue::OpenOrSetAside(const std::string& path, std::string& error, std::string& notice) {
  notice.clear();
  std::string why;
  if (Open(path, why)) return true;
  if (!mBroken) {
    error = why;
    return false;
  }
  namespace fs = std::filesystem;
  std::string aside = path + ".broken-" + FileStamp();
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    error = why + "; it cannot be moved aside: " + ec.message();
    return false;
  }
  // A -wal left behind would sit beside the new file of the same name, though its rows belong to
  // the one set aside.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  if (!Open(path, error)) return false;
  notice = why + "; moved aside as " + aside + " and an empty queue started";
  return true;
}

bool EventQueue::Push(const std::vector<std::string>& lines, std::size_t& dropped) {
  dropped = 0;
  if (!mDb) return false;
  if (lines.empty()) return true;
  // Takes the write lock now, so that waiting for it or failing happens before there is anything
  // to undo.
  if (sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  bool ok = true;
  {
    Statement insert(mDb, "INSERT INTO events(line) VALUES (?)");
    ok = insert.stmt != nullptr;
    for (const auto& line : lines) {
      if (!ok) break;
      sqlite3_bind_text(insert.stmt, 1, line.data(), int(line.size()), SQLITE_TRANSIENT);
      ok = sqlite3_step(insert.stmt) == SQLITE_DONE;
      sqlite3_reset(insert.stmt);
    }
  }
  std::size_t size = mCount + lines.size();
  if (ok && size > mCapacity) {
    // With capacity 10000, 9990 rows and 25 new lines, size is 10015 and the 15 lowest ids go. The
    // new lines are already in the table, so a batch larger than the capacity loses its own first
    // lines too.
    dropped = size - mCapacity;
    Statement trim(mDb, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?)");
    sqlite3_bind_int64(trim.stmt, 1, sqlite3_int64(dropped));
    ok = sqlite3_step(trim.stmt) == SQLITE_DONE;
  }
  // A COMMIT that fails can leave the transaction open, and the next BEGIN would then fail, hence
  // the ROLLBACK.
  if (!ok || sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    dropped = 0;
    return false;
  }
  mCount = size - dropped;
  return true;
}

std::vector<EventQueue::Row> EventQueue::Peek(std::size_t max) const { return PeekRange(kFirstId, kLastId, max); }

std::vector<EventQueue::Row> EventQueue::PeekRange(std::int64_t first, std::int64_t last, std::size_t max) const {
  std::vector<Row> out;
  if (!mDb || max == 0) return out;
  Statement select(mDb, "SELECT id, line FROM events WHERE id >= ? AND id <= ? ORDER BY id LIMIT ?");
  sqlite3_bind_int64(select.stmt, 1, first);
  sqlite3_bind_int64(select.stmt, 2, last);
  // SQLite reads a negative LIMIT as no limit, so a huge `max` is capped before the cast to a
  // signed number.
  sqlite3_bind_int64(select.stmt, 3, sqlite3_int64(std::min<std::size_t>(max, std::size_t(kLastId))));
  while (sqlite3_step(select.stmt) == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 1));
    out.emplace_back(sqlite3_column_int64(select.stmt, 0), text ? text : "");
  }
  return out;
}

void EventQueue::RemoveUpTo(std::int64_t lastId) {
  if (!mDb) return;
  Statement remove(mDb, "DELETE FROM events WHERE id <= ?");
  sqlite3_bind_int64(remove.stmt, 1, lastId);
  if (sqlite3_step(remove.stmt) == SQLITE_DONE) mCount -= std::min(mCount, std::size_t(sqlite3_changes(mDb)));
}

bool EventQueue::Remove(const std::vector<std::int64_t>& ids) {
  if (!mDb) return false;
  if (ids.empty()) return true;
  if (sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  bool ok = true;
  std::size_t removed = 0;
  {
    Statement remove(mDb, "DELETE FROM events WHERE id = ?");
    ok = remove.stmt != nullptr;
    for (auto id : ids) {
      if (!ok) break;
      sqlite3_bind_int64(remove.stmt, 1, id);
      ok = sqlite3_step(remove.stmt) == SQLITE_DONE;
      // Adds 0 for an id that is gone: for ids 4, 5, 6 with 4 already trimmed, removed ends at 2.
      removed += std::size_t(sqlite3_changes(mDb));
      sqlite3_reset(remove.stmt);
    }
  }
  if (!ok || sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  mCount -= std::min(mCount, removed);
  return true;
}

std::size_t EventQueue::Size() const { return mDb ? mCount : 0; }

std::string EventQueue::LastError() const { return mDb ? sqlite3_errmsg(mDb) : "the queue is not open"; }

}  // namespace eng
