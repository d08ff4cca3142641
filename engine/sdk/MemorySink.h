#pragma once
// Keeps the event lines in memory only (tests; `--analytics memory`).

#include <mutex>
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsSink.h"

namespace eng {

class MemorySink : public AnalyticsSink {
 public:
  void Send(const std::string& line) override;
  std::vector<std::string> Lines() const;

 private:
  mutable std::mutex mMutex;
  std::vector<std::string> mLines;
};

}  // namespace eng
