// Placeholder until the analytics sinks land: events are kept in memory only.
#include "engine/sdk/AnalyticsHub.h"

#include "engine/core/Time.h"

namespace eng {
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
};
AnalyticsHub::AnalyticsHub() = default;
AnalyticsHub::~AnalyticsHub() = default;
bool AnalyticsHub::Configure(const std::string&, const std::string&, std::string&) { return true; }
void AnalyticsHub::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  mEvents.push_back({name, parameters, Time::S().time});
}
void AnalyticsHub::Flush(double) {}
}  // namespace eng
