// The page's crash report: a trap in the program ends in the page's onAbort
// (web/page.js), which prints the reason and "burrow: exit 134" to the
// console. No signals to catch and no report file to leave behind.
#include "engine/platform/CrashReport.h"

namespace eng {

CrashReport::CrashReport(const std::string&, const LogSink&) {}
CrashReport::~CrashReport() = default;
std::string CrashReport::TakeUntold(const std::string&) { return {}; }

}  // namespace eng
