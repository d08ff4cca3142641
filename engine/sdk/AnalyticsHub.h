#pragma once
// The runtime's analytics SDK: keeps every event in memory for scripts and
// tests and sends it to one sink (file, http, off).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsSdk.h"

namespace eng {

struct RecordedEvent {
  std::string name;
  AnalyticsParameters parameters;
  double gameTime = 0.0;
};

class AnalyticsSink;
class HttpSink;
class MemorySink;

class AnalyticsHub : public AnalyticsSdk {
 public:
  AnalyticsHub();
  ~AnalyticsHub() override;
  /// "file" (events.jsonl in dataDir), "http:URL" (queue in
  /// dataDir/analytics-queue.sqlite3), "off" or "memory". False with `error`
  /// (one line naming the value or the file) and the previous sink kept.
  bool Configure(const std::string& sink, const std::string& dataDir, std::string& error);
  /// Records the event and hands its NDJSON line to the sink. Main thread.
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
  /// Every event logged in this process, in order (every sink, "off" too).
  const std::vector<RecordedEvent>& Events() const { return mEvents; }
  /// Waits (bounded) for queued uploads at shutdown.
  void Flush(double timeoutSeconds);
  /// The NDJSON line of one event, as every sink receives it.
  std::string EventLine(const std::string& name, const AnalyticsParameters& parameters, double gameTime);
  const std::string& SessionId() const { return mSessionId; }
  /// The http sink when configured (stats for tests and benchmarks), else nullptr.
  HttpSink* Http() const { return mHttp; }
  /// The memory sink when configured, else nullptr.
  MemorySink* Memory() const { return mMemory; }

 private:
  std::vector<RecordedEvent> mEvents;
  std::unique_ptr<AnalyticsSink> mSink;
  HttpSink* mHttp = nullptr;
  MemorySink* mMemory = nullptr;
  std::string mSessionId;
  std::uint64_t mNextEvent = 0;
};

}  // namespace eng
