#pragma once
// The on-disk queue of event lines waiting for upload (SQLite). Bounded: when
// full, the oldest lines go first. Survives a killed process.

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

class EventQueue {
 public:
  using Row = std::pair<std::int64_t, std::string>;  // id (rising), line
  static constexpr std::int64_t kFirstId = std::numeric_limits<std::int64_t>::min();
  static constexpr std::int64_t kLastId = std::numeric_limits<std::int64_t>::max();

  explicit EventQueue(std::size_t capacity = 10000);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  /// Opens or creates the queue file; false with `error` naming it. Any
  /// file content is safe to open: a file that is no queue is an error.
  bool Open(const std::string& path, std::string& error);
  /// Whether the last failed Open found a file that is not a usable queue
  /// (not a database, damaged, or of another shape), as opposed to one that
  /// cannot be opened or written.
  bool FoundBrokenFile() const { return mBroken; }
  /// Open, and if the file is broken, move it (and its -wal, -shm) aside as
  /// PATH.broken-TIME and start an empty queue; `notice` then says so.
  bool OpenOrSetAside(const std::string& path, std::string& error, std::string& notice);
  /// Appends lines in order, all or none; `dropped` counts the oldest lines
  /// removed to stay within capacity. False (nothing stored) on a database error.
  bool Push(const std::vector<std::string>& lines, std::size_t& dropped);
  /// The oldest `max` lines with their ids, oldest first.
  std::vector<Row> Peek(std::size_t max) const;
  /// At most `max` lines with first <= id <= last, oldest first.
  std::vector<Row> PeekRange(std::int64_t first, std::int64_t last, std::size_t max) const;
  /// Removes every line with an id up to and including `lastId`.
  void RemoveUpTo(std::int64_t lastId);
  /// Removes the lines with these ids (ids no longer queued are ignored).
  bool Remove(const std::vector<std::int64_t>& ids);
  /// Lines queued (kept by this connection: one game at a time uses a queue).
  std::size_t Size() const;
  /// The last SQLite error, for the log.
  std::string LastError() const;

 private:
  void Close();

  sqlite3* mDb = nullptr;
  std::size_t mCapacity;
  std::size_t mCount = 0;
  bool mBroken = false;
};

}  // namespace eng
