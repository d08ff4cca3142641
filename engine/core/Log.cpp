/*
 * Sends each entry to a list in memory, a fixed ring of recent lines, stderr and the log file, the
 * last two filtered by level. A mutex guards writing, reading back and clearing; WriteRecent goes
 * without it so that a signal handler cannot deadlock. Log forwards to the current sink, or to
 * stderr when none is set.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/core/PrivateFile.h"

namespace eng {

namespace {
const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Off:
      break;
  }
  return "";
}
}  // namespace

LogSink::LogSink() : mStart(std::chrono::steady_clock::now()) {}

bool LogSink::OpenFile(const std::string& path, std::string_view startLine) {
  std::lock_guard lock(mMutex);
  // The old file is closed first, so a failed open leaves the sink with no file.
  if (mFile) std::fclose(mFile);
  mFile = PrivateFile::Open(path, "a");
  if (mFile && !startLine.empty()) {
    std::fprintf(mFile, "%s [start] %.*s\n", Stamp().c_str(), int(startLine.size()), startLine.data());
    std::fflush(mFile);
  }
  return mFile != nullptr;
}

// Takes no lock: its callers already hold the mutex, which is not recursive.
std::string LogSink::Stamp() const {
  // Seconds since the run began: lines of one run line up, and a stall shows as a gap.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10.3f", seconds);
  return buf;
}

LogSink::~LogSink() {
  if (mFile) std::fclose(mFile);
}

void LogSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mMutex);
  // Scripts and tests read every entry; the level only quiets stderr and the file.
  mEntries.emplace_back(text);
  // With 40 slots, the 41st entry (count 40) lands in slot 0 and replaces the oldest.
  char* slot = mRecent[mRecentCount % kRecentLines];
  // Longer text is cut at 240 bytes; the slot has one more for the terminator.
  std::size_t n = std::min(text.size(), std::size_t(kRecentWidth));
  std::memcpy(slot, text.data(), n);
  // Keeps an entry of several lines on one line of the crash report.
  std::replace(slot, slot + n, '\n', ' ');
  slot[n] = '\0';
  ++mRecentCount;
  if (level < mLevel) return;
  if (mEcho) std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), int(text.size()), text.data());
  if (mFile) {
    std::fprintf(mFile, "%s [%s] %.*s\n", Stamp().c_str(), LevelTag(level), int(text.size()), text.data());
    // Flushed per entry, so the line has left the process's buffer if a crash follows.
    std::fflush(mFile);
  }
}

void LogSink::WriteRecent(int fd) const {
  std::size_t count = mRecentCount;  // read once; a line being written may come out torn
  // After 45 entries this starts at 5 and runs to 44, reading slots 5 to 39 and then 0 to 4.
  std::size_t first = count > std::size_t(kRecentLines) ? count - kRecentLines : 0;
  for (std::size_t i = first; i < count; ++i) {
    const char* line = mRecent[i % kRecentLines];
    std::size_t n = strnlen(line, kRecentWidth);
    if (::write(fd, line, n) < 0 || ::write(fd, "\n", 1) < 0) return;
  }
}

std::vector<std::string> LogSink::Entries() const {
  std::lock_guard lock(mMutex);
  return mEntries;
}

int LogSink::Count(std::string_view needle) const {
  std::lock_guard lock(mMutex);
  return int(std::count_if(mEntries.begin(), mEntries.end(),
                           [&](const std::string& e) { return e.find(needle) != std::string::npos; }));
}

void LogSink::Clear() {
  std::lock_guard lock(mMutex);
  // The ring stays as it is, so WriteRecent still reports entries cleared here.
  mEntries.clear();
}

void Log::Write(LogLevel level, std::string_view text) {
  // Without a sink nothing is kept, and Debug entries are dropped.
  if (sCurrent) {
    sCurrent->Write(level, text);
  } else if (level >= LogLevel::Info) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), int(text.size()), text.data());
  }
}

}  // namespace eng
