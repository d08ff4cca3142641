#pragma once
// The analytics SDK: one operation, log an event by name with an ordered list
// of (name, text) parameters. Sinks (file, http, memory) implement it.

#include <string>
#include <utility>
#include <vector>

namespace eng {

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

/// Facade: the runtime's analytics SDK (records every event in memory too).
class AnalyticsService {
 public:
  static AnalyticsSdk* Current() { return sCurrent; }
  static void SetCurrent(AnalyticsSdk* sdk) { sCurrent = sdk; }

 private:
  static inline AnalyticsSdk* sCurrent = nullptr;
};

}  // namespace eng
