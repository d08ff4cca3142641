#include "engine/sdk/EventQueue.h"

#include <sqlite3.h>

namespace eng {

namespace {
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};
}  // namespace

EventQueue::EventQueue(std::size_t capacity) : mCapacity(capacity) {}

EventQueue::~EventQueue() {
  if (mDb) sqlite3_close(mDb);
}

bool EventQueue::Open(const std::string& path, std::string& error) {
  if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    error = "cannot open the analytics queue " + path + ": " + (mDb ? sqlite3_errmsg(mDb) : "out of memory");
    if (mDb) sqlite3_close(mDb);
    mDb = nullptr;
    return false;
  }
  sqlite3_busy_timeout(mDb, 2000);
  char* message = nullptr;
  int rc = sqlite3_exec(mDb,
                        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, line TEXT NOT NULL);",
                        nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    error = "cannot use the analytics queue " + path + ": " + (message ? message : sqlite3_errmsg(mDb));
    sqlite3_free(message);
    sqlite3_close(mDb);
    mDb = nullptr;
    return false;
  }
  return true;
}

bool EventQueue::Push(const std::vector<std::string>& lines, std::size_t& dropped) {
  dropped = 0;
  if (!mDb) return false;
  if (lines.empty()) return true;
  if (sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  bool ok = true;
  {
    Statement insert(mDb, "INSERT INTO events(line) VALUES (?)");
    for (const auto& line : lines) {
      sqlite3_bind_text(insert.stmt, 1, line.data(), int(line.size()), SQLITE_TRANSIENT);
      ok = ok && sqlite3_step(insert.stmt) == SQLITE_DONE;
      sqlite3_reset(insert.stmt);
    }
  }
  std::size_t size = ok ? Size() : 0;
  if (ok && size > mCapacity) {
    dropped = size - mCapacity;
    Statement trim(mDb, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?)");
    sqlite3_bind_int64(trim.stmt, 1, sqlite3_int64(dropped));
    ok = sqlite3_step(trim.stmt) == SQLITE_DONE;
  }
  if (!ok || sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    dropped = 0;
    return false;
  }
  return true;
}

std::vector<std::pair<std::int64_t, std::string>> EventQueue::Peek(std::size_t max) const {
  std::vector<std::pair<std::int64_t, std::string>> out;
  if (!mDb) return out;
  Statement select(mDb, "SELECT id, line FROM events ORDER BY id LIMIT ?");
  sqlite3_bind_int64(select.stmt, 1, sqlite3_int64(max));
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
  sqlite3_step(remove.stmt);
}

std::size_t EventQueue::Size() const {
  if (!mDb) return 0;
  Statement count(mDb, "SELECT COUNT(*) FROM events");
  return sqlite3_step(count.stmt) == SQLITE_ROW ? std::size_t(sqlite3_column_int64(count.stmt, 0)) : 0;
}

std::string EventQueue::LastError() const { return mDb ? sqlite3_errmsg(mDb) : "the queue is not open"; }

}  // namespace eng
