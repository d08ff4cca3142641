#pragma once
// What the http sink does, without a thread or a network library of its own:
// event lines wait in memory for the disk (Persist), then in the on-disk
// queue until a collector takes them. Batches go oldest first. A batch the
// collector refuses (400, 413, 422), or one that fails with a 5xx several
// times in a row, is sent again in halves, down to single lines, so that
// only the lines the collector still refuses are dropped, each logged with
// its event id and the collector's message. 401, 403, 404 and other
// address or permission answers keep everything and warn. Network errors,
// 408, 429 and lone 5xx answers are retried with back-off.
//
// Driven by HttpSink (desktop: a writer thread and an upload thread over a
// blocking transport) or by PumpedHttpSink (browser: once a frame, over an
// asynchronous transport). Append may be called from any thread; Persist
// from one thread at a time; NextRequest and OnResponse from one (other)
// thread at a time.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/sdk/BackoffPolicy.h"
#include "engine/sdk/EventQueue.h"
#include "engine/sdk/HttpTransport.h"
#include "engine/sdk/WarningThrottle.h"

namespace eng {

class LogSink;

struct HttpSinkOptions {
  std::string url;
  std::string queuePath;  // DATA/analytics-queue.sqlite3
  std::string contentType = "application/x-ndjson";
  std::size_t capacity = 10000;
  std::size_t batchSize = 500;
  BackoffPolicy backoff;
  double requestTimeoutSeconds = 10.0;
  int splitAfterServerErrors = 3;  // 5xx answers in a row before a batch is halved
  int refusalLinesPerMinute = 10;  // log lines naming dropped events; the rest are counted
  HttpTransportFactory transport;  // required
  LogSink* log = nullptr;          // thread-safe; nullptr: no log lines
  std::uint64_t seed = 0;          // jitter; 0: from the system
};

class EventUploader {
 public:
  using Clock = std::chrono::steady_clock;
  struct Stats {
    std::uint64_t delivered = 0;   // lines the collector accepted
    std::uint64_t refused = 0;     // lines dropped because the collector refused them
    std::uint64_t overflowed = 0;  // oldest lines dropped to stay within capacity
    std::uint64_t failures = 0;    // attempts that will be retried
    std::uint64_t persisted = 0;   // lines written to the on-disk queue
    std::size_t queued = 0;        // lines on disk waiting
    std::size_t buffered = 0;      // lines not on disk yet
  };

  explicit EventUploader(HttpSinkOptions options);
  /// Checks the address and opens the queue (a broken queue file is set
  /// aside and `notice` says so); false with `error`.
  bool Open(std::string& error, std::string& notice);

  /// Keeps a line in memory until the next Persist. Any thread, never waits on disk.
  void Append(std::string line);
  /// Waits at most `timeout` for lines to persist (or Wake); true if there are some.
  bool WaitForLines(Clock::duration timeout);
  /// Ends every WaitForLines at once (shutdown).
  void Wake();
  /// Moves the lines in memory to the queue file; false (lines kept in
  /// memory) when the disk refuses them.
  bool Persist(Clock::time_point now);

  /// The next POST when one is due and none is in flight.
  std::optional<HttpRequest> NextRequest(Clock::time_point now);
  /// The answer to the request NextRequest gave last.
  void OnResponse(const HttpResponse& response, Clock::time_point now);
  /// When NextRequest may next give something, if lines are queued
  /// (time_point::max() when nothing is queued or an answer is awaited).
  Clock::time_point NextAttemptAt() const;
  bool InFlight() const;
  /// Nothing to do before NextAttemptAt: nothing buffered, nothing in
  /// flight, and the queue empty or waiting out a back-off.
  bool Idle(Clock::time_point now) const;

  /// Writes the summaries of warnings held back whose minute is over.
  void Tick(Clock::time_point now);
  /// Writes every summary still held back (shutdown).
  void FlushWarnings();
  /// When Tick next has something to write.
  Clock::time_point NextWarningAt() const;

  Stats GetStats() const;
  const HttpSinkOptions& Options() const { return mOptions; }

 private:
  // Part of the queue being resent after a refusal, by id range.
  struct Piece {
    std::int64_t first = EventQueue::kFirstId;
    std::int64_t last = EventQueue::kLastId;
    int failures = 0;                  // failed attempts in a row (the back-off)
    int serverErrors = 0;              // 5xx answers in a row (the split)
    std::uint64_t acceptedBefore = 0;  // accepted requests at its first 5xx in a row
  };
  struct Sent {
    std::vector<std::int64_t> ids;
    std::vector<std::string> lines;
    bool probe = false;  // a line sent past a suspect, to learn whether the collector works
  };

  void Note(int level, const std::string& text);
  void Split(const Sent& sent);
  void DropRefused(const Sent& sent, const HttpResponse& response, Clock::time_point now);
  void Retry(Piece& piece, const HttpResponse& response, Clock::time_point now);
  bool Suspect(const Piece& piece, std::size_t lines) const;
  std::string Describe(const HttpResponse& response) const;

  HttpSinkOptions mOptions;

  mutable std::mutex mMutex;  // mIncoming, mStats, mWakeAll
  std::condition_variable mAppended;
  std::vector<std::string> mIncoming;
  std::size_t mPersisting = 0;  // lines on their way from memory to disk
  bool mWakeAll = false;
  Stats mStats;

  mutable std::mutex mDbMutex;  // the queue: persisting and uploading share it
  EventQueue mQueue;

  // Upload state: NextRequest and OnResponse only.
  mutable std::mutex mUploadMutex;  // also read by Idle and NextAttemptAt
  std::deque<Piece> mPieces;        // front: what goes next; empty: plain batches
  std::optional<Sent> mInFlight;
  Clock::time_point mNextAttempt{};
  std::uint64_t mAccepted = 0;  // requests answered 2xx
  std::int64_t mProbeAfter = EventQueue::kFirstId;
  std::mt19937_64 mRng;

  mutable std::mutex mWarnMutex;
  WarningThrottle mFullWarning{1};
  WarningThrottle mRefusedWarning;
  WarningThrottle mFailedWarning{1};
  WarningThrottle mKeptWarning{1};
  WarningThrottle mDiskWarning{1};
};

}  // namespace eng
