#pragma once
// Appends every event line to a file (events.jsonl in the data folder).

#include <cstdio>
#include <string>
#include <system_error>

#include "engine/sdk/AnalyticsSink.h"

namespace eng {

class FileSink : public AnalyticsSink {
 public:
  ~FileSink() override;
  /// Opens `path` for appending; false with `error` naming the file.
  bool Open(const std::string& path, std::string& error);
  void Send(const std::string& line) override;
  /// Empties the file at `path` (the player's "delete my data"); false with `ec`.
  static bool Empty(const std::string& path, std::error_code& ec);

 private:
  std::FILE* mFile = nullptr;
  std::string mPath;
  bool mFailed = false;
};

}  // namespace eng
