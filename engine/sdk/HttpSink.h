#pragma once
// Uploads event lines to a collector: batches of NDJSON POSTed as
// application/x-ndjson from a background thread. Lines wait in an on-disk
// queue (EventQueue) until the collector answers 2xx, so a killed process
// sends them at its next start. Network errors, 429 and 5xx are retried
// with back-off; any other 4xx drops that batch. Send never touches the
// disk or the network: the main thread only appends to a buffer.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdk/AnalyticsSink.h"
#include "engine/sdk/BackoffPolicy.h"
#include "engine/sdk/EventQueue.h"

namespace eng {

class LogSink;

struct HttpSinkOptions {
  std::string url;
  std::string queuePath;  // DATA/analytics-queue.sqlite3
  std::size_t capacity = 10000;
  std::size_t batchSize = 500;
  BackoffPolicy backoff;
  double requestTimeoutSeconds = 10.0;
  LogSink* log = nullptr;  // thread-safe; nullptr: no log lines
  std::uint64_t seed = 0;  // jitter; 0: from the system
};

class HttpSink : public AnalyticsSink {
 public:
  struct Stats {
    std::uint64_t delivered = 0;   // lines the collector accepted
    std::uint64_t refused = 0;     // lines dropped on a 4xx answer
    std::uint64_t overflowed = 0;  // oldest lines dropped to stay within capacity
    std::uint64_t failures = 0;    // attempts that will be retried
    std::size_t queued = 0;        // lines on disk waiting
  };

  ~HttpSink() override;
  /// Opens the queue and starts the upload thread; false with `error`.
  bool Start(HttpSinkOptions options, std::string& error);
  void Send(const std::string& line) override;
  /// Waits until everything buffered is on disk and either uploaded or
  /// waiting out a back-off, at most `timeoutSeconds`.
  void Flush(double timeoutSeconds) override;
  Stats GetStats() const;

 private:
  void Loop();
  bool Persist(std::unique_lock<std::mutex>& lock);
  void UploadOnce();
  void Note(const std::string& text);

  HttpSinkOptions mOptions;
  std::unique_ptr<EventQueue> mQueue;  // used by the upload thread only, once started
  mutable std::mutex mMutex;
  std::condition_variable mWake;  // new lines or stop
  std::condition_variable mIdle;  // the thread has nothing it can do now
  std::vector<std::string> mIncoming;
  bool mBusy = false;
  std::atomic<bool> mStop{false};
  std::chrono::steady_clock::time_point mNextAttempt{};
  int mFailuresInRow = 0;
  Stats mStats;
  std::mt19937_64 mRng;
  void* mCurl = nullptr;
  std::thread mThread;
};

}  // namespace eng
