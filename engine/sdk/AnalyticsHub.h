#pragma once
// The runtime's analytics SDK: keeps every event in memory for scripts and
// tests and sends it to one sink (file, http, memory, off), but only after
// the player's yes: without one no sink is open, so nothing is written,
// queued or sent, and no queue is kept.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/ConsentRecord.h"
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

/// What came of the player's "delete my data".
struct DataDeletion {
  enum class State {
    None,       // not asked in this run
    Working,    // the collector has been asked, no answer yet
    Deleted,    // the collector confirmed: nothing of this player is left there
    Pending,    // the collector took the request and deletes once its database is back
    LocalOnly,  // emptied on this device; there was nothing to ask a collector
    Failed,     // emptied on this device; the collector did not confirm (`detail`)
  };
  State state = State::None;
  std::string detail;
};

class AnalyticsSink;
class DeleteRequest;
class HttpSink;
class MemorySink;
class SdkWorker;

class AnalyticsHub : public AnalyticsSdk {
 public:
  static const char* const kEventsFile;  // the file sink's, in the data folder
  static const char* const kQueueFile;   // the http sink's upload queue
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
  /// The sink opens only once the answer is yes (now or later in the run).
  bool Configure(const std::string& sink, const std::string& dataDir, std::string& error, std::string& warning);

  /// Reads the player's stored answer (and install id) from `folder`; later
  /// answers are stored there. Without a folder, answers last for the run.
  /// Call before Configure. A record that cannot be read is told in `warning`.
  void UseConsentFolder(const std::string& folder, std::string& warning);
  /// The answer of a scripted or headless run (--consent), for this run
  /// only: the stored one is left as it is.
  void OverrideConsent(ConsentAnswer answer);
  /// The player's answer: stored, and in force from this event on. A yes
  /// opens the sink; a no closes it and drops everything queued.
  void Answer(ConsentAnswer answer);
  /// As a no; also empties events.jsonl and asks the collector to delete
  /// this player's rows by install id. See Deletion().
  void DeleteData();
  /// The answer in force: the run's own, else the player's stored one.
  ConsentAnswer Consent() const;
  /// Whether the player has answered, or the run brought its own answer.
  bool Answered() const { return Consent() != ConsentAnswer::None; }
  const DataDeletion& Deletion() const { return mDeletion; }
  /// Records the event and hands its NDJSON line to the sink. Main thread.
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
  /// Once a frame, main thread: the browser's http sink stores and posts
  /// here; the collector's answer to a delete is taken here.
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
  /// The sink in use: "file", "http", "memory" or "off" (also after a sink
  /// failed to open, and while there is no yes).
  const std::string& SinkName() const { return mSinkName; }
  /// The desktop http sink when configured (stats for tests and benchmarks), else nullptr.
  HttpSink* Http() const { return mHttp; }
  /// The memory sink when configured, else nullptr.
  MemorySink* Memory() const { return mMemory; }

 private:
  /// Opens the configured sink under a yes, closes it otherwise.
  void ApplyConsent(std::string& warning);
  void OpenSink(std::string& warning);
  /// Closes the sink; `dropQueue` also removes the upload queue from the
  /// disk. An http sink dropped so stops posting at once and ends on the
  /// closer, so a hung upload never holds up the frame.
  void CloseSink(bool dropQueue);
  /// Waits until the sinks handed to the closer have ended and their queue is gone.
  void WaitForCloser();
  std::string InDataDir(const char* file) const;

  std::vector<RecordedEvent> mEvents;
  std::string mSinkValue = "off";
  std::string mDataDir;
  ConsentRecord mConsent;
  std::optional<ConsentAnswer> mRunConsent;
  std::string mInstallId;  // on every line while the answer is yes
  DataDeletion mDeletion;
  std::unique_ptr<DeleteRequest> mDelete;
  std::unique_ptr<AnalyticsSink> mSink;
  std::unique_ptr<SdkWorker> mCloser;  // made on the first sink it ends
  HttpSink* mHttp = nullptr;
  MemorySink* mMemory = nullptr;
  HttpTransportFactory mTransport;
  AnalyticsOrigin mOrigin;
  std::string mSinkName = "off";
  std::string mSessionId;
  std::uint64_t mNextEvent = 0;
};

}  // namespace eng
