#pragma once
// What a crash leaves behind: on a fatal signal, the signal, a backtrace and
// the last log lines go to crash-<time>.txt in the data folder, and the next
// start says once that the last run crashed and where its report is. The
// handler only writes preformatted buffers with write(2); the previous
// handlers (a sanitizer's, the default) still run after it.

#include <string>

namespace eng {

class LogSink;

class CrashReport {
 public:
  /// Installs the handlers for this process; while one is installed a second does nothing.
  CrashReport(const std::string& dataDir, const LogSink& log);
  /// Puts the previous handlers back.
  ~CrashReport();
  CrashReport(const CrashReport&) = delete;
  CrashReport& operator=(const CrashReport&) = delete;

  /// The report an earlier run left that no start has told of yet, or empty;
  /// each report is told of once.
  static std::string TakeUntold(const std::string& dataDir);

  /// The name of the marker that a crash leaves beside its report.
  static constexpr const char* kUntoldFile = "crash-untold";

 private:
  [[maybe_unused]] bool mInstalled = false;  // the page has no handlers to install
};

}  // namespace eng
