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

class AnalyticsHub : public AnalyticsSdk {
 public:
  AnalyticsHub();
  ~AnalyticsHub() override;
  /// "file" (events.jsonl in dataDir), "http:URL", "off" or "memory".
  bool Configure(const std::string& sink, const std::string& dataDir, std::string& error);
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;
  const std::vector<RecordedEvent>& Events() const { return mEvents; }
  /// Waits (bounded) for queued uploads at shutdown.
  void Flush(double timeoutSeconds);

 private:
  std::vector<RecordedEvent> mEvents;
  std::unique_ptr<AnalyticsSink> mSink;
};

}  // namespace eng
