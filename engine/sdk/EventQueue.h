#pragma once
// The on-disk queue of event lines waiting for upload (SQLite). Bounded: when
// full, the oldest lines go first. Survives a killed process.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

class EventQueue {
 public:
  explicit EventQueue(std::size_t capacity = 10000);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  /// Opens or creates the queue file; false with `error` naming it.
  bool Open(const std::string& path, std::string& error);
  /// Appends lines in order, all or none; `dropped` counts the oldest lines
  /// removed to stay within capacity. False (nothing stored) on a database error.
  bool Push(const std::vector<std::string>& lines, std::size_t& dropped);
  /// The oldest `max` lines with their ids, oldest first.
  std::vector<std::pair<std::int64_t, std::string>> Peek(std::size_t max) const;
  /// Removes every line with an id up to and including `lastId`.
  void RemoveUpTo(std::int64_t lastId);
  std::size_t Size() const;
  /// The last SQLite error, for the log.
  std::string LastError() const;

 private:
  sqlite3* mDb = nullptr;
  std::size_t mCapacity;
};

}  // namespace eng
