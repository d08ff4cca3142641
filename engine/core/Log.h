#pragma once
// The debug log: single entries to stderr and to log.txt in the data folder,
// and kept in memory so scripts and tests can read them.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class LogSink {
 public:
  LogSink();
  /// Opens (appends to) the log file; stderr and memory work without one. A
  /// non-empty `startLine` begins the run's part of the file. Each line of the
  /// file carries the seconds since the sink was made; stderr and memory keep
  /// bare lines.
  bool OpenFile(const std::string& path, std::string_view startLine = {});
  void SetLevel(LogLevel level) { mLevel = level; }
  /// stderr and the file get entries at or above this level; memory keeps all.
  void SetEcho(bool echo) { mEcho = echo; }
  void Write(LogLevel level, std::string_view text);
  /// Every entry written so far, oldest first. Thread-safe copy.
  std::vector<std::string> Entries() const;
  /// Writes the last entries (at most kRecentLines, each cut at kRecentWidth
  /// bytes), oldest first, one a line, to `fd` with write(2) only: safe in a
  /// signal handler, so a crash report can carry them.
  void WriteRecent(int fd) const;
  static constexpr int kRecentLines = 40;
  static constexpr int kRecentWidth = 240;
  /// How many entries contain `needle`.
  int Count(std::string_view needle) const;
  void Clear();
  ~LogSink();

 private:
  std::string Stamp() const;

  mutable std::mutex mMutex;
  std::vector<std::string> mEntries;
  std::FILE* mFile = nullptr;
  std::chrono::steady_clock::time_point mStart;
  // The last entries in fixed storage: a crash handler may neither allocate nor lock.
  char mRecent[kRecentLines][kRecentWidth + 1] = {};
  std::size_t mRecentCount = 0;
  LogLevel mLevel = LogLevel::Debug;
  bool mEcho = true;
};

/// Facade over the current runtime's log sink. Without a runtime it writes to stderr.
class Log {
 public:
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static void SetCurrent(LogSink* sink) { sCurrent = sink; }
  static LogSink* Current() { return sCurrent; }

 private:
  static inline LogSink* sCurrent = nullptr;
};

}  // namespace eng
