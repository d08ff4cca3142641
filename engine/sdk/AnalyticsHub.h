#pragma once
// The runtime's analytics SDK: keeps every event in memory for scripts and
// tests and sends it to one sink (file, http, off).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/HttpTransport.h"

namespace eng {

struct RecordedEvent {
  std::string name;
  AnalyticsParameters parameters;
  double gameTime = 0.0;
};

/// Where the events come from: each line carries these beside its session.
struct AnalyticsOrigin {
  std::string appVersion;
  std::string platform;  // "desktop" or "web"
  std::string buildId;
  static AnalyticsOrigin OfThisBuild();
};

class AnalyticsSink;
class HttpSink;
class MemorySink;

class AnalyticsHub : public AnalyticsSdk {
 public:
  AnalyticsHub();
  ~AnalyticsHub() override;
  /// How the http sink reaches its collector (libcurl on the desktop, fetch
  /// in the browser). Without one, "http:URL" leaves analytics off.
  void SetHttpTransportFactory(HttpTransportFactory factory) { mTransport = std::move(factory); }
  /// "file" (events.jsonl in dataDir), "http:URL" (queue in
  /// dataDir/analytics-queue.sqlite3), "off" or "memory". False with `error`
  /// (one line naming the value) and the previous sink kept when the value
  /// names no sink. A sink that cannot open (a folder in place of the file,
  /// a read-only folder, a queue it cannot use) never stops the game: true,
  /// analytics off, and `warning` says why. A broken queue file is moved
  /// aside and an empty one started, also told in `warning`.
  bool Configure(const std::string& sink, const std::string& dataDir, std::string& error, std::string& warning);
  /// Records the event and hands its NDJSON line to the sink. Main thread.
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
  /// Once a frame, main thread: the browser's http sink stores and posts here.
  void Pump();
  /// The sink has nothing on its way that more pumps would deliver.
  bool Settled() const;
  /// Every event logged in this process, in order (every sink, "off" too).
  const std::vector<RecordedEvent>& Events() const { return mEvents; }
  /// Waits (bounded) for queued uploads at shutdown.
  void Flush(double timeoutSeconds);
  /// The NDJSON line of one event, as every sink receives it.
  std::string EventLine(const std::string& name, const AnalyticsParameters& parameters, double gameTime);
  const std::string& SessionId() const { return mSessionId; }
  void SetOrigin(AnalyticsOrigin origin) { mOrigin = std::move(origin); }
  const AnalyticsOrigin& Origin() const { return mOrigin; }
  /// The sink in use: "file", "http", "memory" or "off" (also after a sink failed to open).
  const std::string& SinkName() const { return mSinkName; }
  /// The desktop http sink when configured (stats for tests and benchmarks), else nullptr.
  HttpSink* Http() const { return mHttp; }
  /// The memory sink when configured, else nullptr.
  MemorySink* Memory() const { return mMemory; }

 private:
  std::vector<RecordedEvent> mEvents;
  std::unique_ptr<AnalyticsSink> mSink;
  HttpSink* mHttp = nullptr;
  MemorySink* mMemory = nullptr;
  HttpTransportFactory mTransport;
  AnalyticsOrigin mOrigin;
  std::string mSinkName = "off";
  std::string mSessionId;
  std::uint64_t mNextEvent = 0;
};

}  // namespace eng
